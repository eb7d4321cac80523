// Fuzz target: the HTTP request reader, fed in pieces whose sizes the input
// chooses, with small limits so that every limit is reached often.
#include <cstddef>
#include <cstdint>

#include "transport/server/HttpRequestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t step = 1 + data[0] % 64;
  HttpLimits limits;
  limits.maxHeaderBytes = 4096;
  limits.maxBodyBytes = 4096;
  HttpRequestReader reader(limits);
  const char* text = reinterpret_cast<const char*>(data + 1);
  size_t left = size - 1;
  while (left > 0 && reader.GetState() == HttpRequestReader::NeedMore) {
    size_t piece = left < step ? left : step;
    reader.Feed(text, piece);
    text += piece;
    left -= piece;
  }
  if (reader.GetState() == HttpRequestReader::Complete) {
    const HttpRequest& request = reader.GetRequest();
    if (request.body.size() > limits.maxBodyBytes) __builtin_trap();
    if (request.path.find('?') != std::string::npos) __builtin_trap();
  } else if (reader.GetState() == HttpRequestReader::Failed) {
    int status = reader.GetErrorStatus();
    if (status < 400 || status > 599) __builtin_trap();
  }
  return 0;
}

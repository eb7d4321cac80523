// Body reading in growing blocks: small bodies cost one call into an 8 KiB
// block, large ones a few calls with blocks that double in size.
#include "engine/parse/BodyReader.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/TransportStream.h"

namespace {
constexpr std::size_t kFirstBlock = 8192;
constexpr std::size_t kLargestBlock = 1024 * 1024;
}  // namespace

BodyReadResult ReadRequestBody(TransportStream* stream, std::size_t limit, std::string& storage,
                               std::size_t& length) {
  length = 0;
  if (stream == nullptr || stream->readBody == nullptr) return BODY_NO_CALLBACK;
  std::size_t total = 0;
  BodyReadResult result = BODY_OK;
  while (true) {
    std::size_t block = std::min(std::max(kFirstBlock, total), kLargestBlock);
    std::size_t room = std::min(block, limit + 1 - total);
    // Growing only: room left from an earlier body is reused as it is,
    // rather than filled with zeros again for every request.
    if (storage.size() < total + room) storage.resize(total + room);
    int32_t got = 0;
    int32_t status = stream->readBody(&storage[total], static_cast<int32_t>(room), &got, stream->inputHandle);
    if (got <= 0) break;
    // A transport that claims more than it was given room for is not trusted
    // beyond that room.
    total += std::min(static_cast<std::size_t>(got), room);
    if (total > limit) {
      result = BODY_TOO_LARGE;
      break;
    }
    if (status < 0) break;
  }
  if (result == BODY_OK) length = total;
  if (result == BODY_OK && total == 0) result = BODY_EMPTY;
  return result;
}

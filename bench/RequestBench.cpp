// Whole requests through ServeRequest with in-memory transport callbacks.
#include "bench/RequestBench.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/AllocationCounter.h"
#include "engine/core/ServeRequest.h"
#include "engine/core/StartEngine.h"

namespace {

// Runs whole SOAP requests against the engine without a socket. RunRequestBenchmarks prepares a
// home and starts the engine, and the registered benchmarks then call ServeEachIteration, which
// repeats ServeOnce. Each ServeOnce puts one Exchange on its stack and gives it to the stream as
// both input and output handle, so ReadBody moves the offset and SendText adds up the answered
// bytes of the same object.
struct Exchange {
  const std::string* body;
  size_t offset;
  size_t answered;
};

int32_t SendText(const VelaChar* text, const void* handle) {
  static_cast<Exchange*>(const_cast<void*>(handle))->answered += std::strlen(text);
  return 0;
}
int32_t ReadBody(VelaChar* buffer, int32_t size, int32_t* length, const void* handle) {
  Exchange* self = static_cast<Exchange*>(const_cast<void*>(handle));
  // Capped by what is left: a body of 700 bytes read into a buffer of 512 gives 512, then 188,
  // then 0 with status 0.
  size_t count = std::min(static_cast<size_t>(size), self->body->size() - self->offset);
  self->body->copy(buffer, count, self->offset);
  self->offset += count;
  *length = static_cast<int32_t>(count);
  return 0;
}
int32_t SendHeaders(const TransportStream*) { return 0; }
int32_t Aux(const TransportStream*) { return 0; }

}  // namespace

bool ServeOnce(const char* uri, const std::string& body, const char* soapAction) {
  HeaderPair headers[] = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", soapAction}};
  Exchange exchange = {&body, 0, 0};
  TransportStream stream = {};
  stream.uri = uri;
  stream.headers = headers;
  stream.headerCount = 2;
  stream.method = REQUEST_POST;
  stream.inputHandle = &exchange;
  stream.outputHandle = &exchange;
  stream.sessionId = "bench";
  stream.protocol = PROTOCOL_HTTP;
  stream.sendText = SendText;
  stream.readBody = ReadBody;
  stream.sendHeaders = SendHeaders;
  stream.auxCallback = Aux;
  return ServeRequest(&stream) == 0 && stream.responseStatus == 200 && exchange.answered != 0;
}

void ServeEachIteration(benchmark::State& state, const char* uri, const std::string& body,
                        const char* soapAction) {
  auto once = [&] {
    if (!ServeOnce(uri, body, soapAction)) state.SkipWithError("request not answered");
  };
  for (int i = 0; i < 100; ++i) once();
  long before = ThreadAllocations();
  for (auto _ : state) once();
  long after = ThreadAllocations();
  state.SetItemsProcessed(state.iterations());
  // Each thread divides its own count by its own iterations: 5000 allocations in 100 iterations
  // give 50. Without kAvgThreads the library would add up the threads, and four of them would show
  // 200.
  state.counters["allocs/request"] =
      benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()),
                         benchmark::Counter::kAvgThreads);
}

int RunRequestBenchmarks(int argc, char** argv, const char* program, const char* descriptor) {
  std::string pattern = std::string("/tmp/") + program + "_XXXXXX";
  // mkdtemp writes the final name over the six X characters, so it needs the string's own writable
  // buffer.
  if (mkdtemp(&pattern[0]) == nullptr) return 1;
  const std::string home = pattern;
  // Both temporary streams close at the end of their statements, so the files are complete before
  // StartEngine is called.
  std::ofstream(home + "/velacpp.conf") << "WSDDFILEPATH:" << home << "/server.wsdd\n";
  std::ofstream(home + "/server.wsdd") << descriptor;
  setenv("VELA_HOME", home.c_str(), 1);
  if (StartEngine(1, "") != 0) {
    std::fprintf(stderr, "engine did not start\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return 0;
}

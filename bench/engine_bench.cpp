// Throughput and heap allocations of one echo request through ServeRequest:
// parse, service lookup, handler chains, the service wrapper and the
// response envelope, with in-memory transport callbacks.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/ServeRequest.h"
#include "engine/core/StartEngine.h"

namespace {

// Allocations made by the calling thread.
thread_local long t_allocations = 0;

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
  size_t count = std::min(static_cast<size_t>(size), self->body->size() - self->offset);
  self->body->copy(buffer, count, self->offset);
  self->offset += count;
  *length = static_cast<int32_t>(count);
  return 0;
}
int32_t SendHeaders(const TransportStream*) { return 0; }
int32_t Aux(const TransportStream*) { return 0; }

const std::string kEcho =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<SOAP-ENV:Body><m:echoString xmlns:m=\"http://soapinterop.org/\">"
    "<inputString xsi:type=\"xsd:string\">Hello from the benchmark</inputString>"
    "</m:echoString></SOAP-ENV:Body></SOAP-ENV:Envelope>";

void Serve(benchmark::State& state, const char* uri) {
  HeaderPair headers[] = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}};
  auto once = [&] {
    Exchange exchange = {&kEcho, 0, 0};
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
    int status = ServeRequest(&stream);
    if (status != 0 || stream.responseStatus != 200 || exchange.answered == 0) {
      state.SkipWithError("request not answered");
    }
  };
  for (int i = 0; i < 100; ++i) once();  // warm-up: libraries, instances, pools
  long before = t_allocations;
  for (auto _ : state) once();
  long after = t_allocations;
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/request"] =
      benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()),
                         benchmark::Counter::kAvgThreads);
}

void BM_EchoRequest(benchmark::State& state) { Serve(state, "/vela/Echo"); }
void BM_EchoRequestWithHooks(benchmark::State& state) { Serve(state, "/vela/Hooked"); }
BENCHMARK(BM_EchoRequest)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_EchoRequestWithHooks);

// A home of its own: configuration and a descriptor naming the libraries.
std::string MakeHome() {
  char pattern[] = "/tmp/vela_engine_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::string();
  std::string home = pattern;
  std::ofstream(home + "/velacpp.conf") << "WSDDFILEPATH:" << home << "/server.wsdd\n";
  std::ofstream(home + "/server.wsdd")
      << "<deployment>"
         "<service name=\"Echo\"><parameter name=\"className\" value=\"" ENGINE_ANSWER_LIB "\"/>"
         "<parameter name=\"allowedMethods\" value=\"echoString\"/></service>"
         "<service name=\"Hooked\"><parameter name=\"className\" value=\"" ENGINE_ANSWER_LIB "\"/>"
         "<parameter name=\"allowedMethods\" value=\"echoString\"/>"
         "<requestFlow><handler type=\"" HOOKONE_LIB "\"/><handler type=\"" HOOKTWO_LIB "\"/></requestFlow>"
         "<responseFlow><handler type=\"" HOOKTWO_LIB "\"/><handler type=\"" HOOKONE_LIB "\"/></responseFlow>"
         "</service></deployment>";
  return home;
}

}  // namespace

void* operator new(std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++t_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++t_allocations;
  return std::malloc(size ? size : 1);
}
// The replacements pair malloc with free; the warning cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
  std::string home = MakeHome();
  if (home.empty()) return 1;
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

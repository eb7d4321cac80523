// Throughput and heap allocations of the interop echo operations through
// ServeRequest: a plain string, arrays, structures and a two-dimensional
// array, each request parsed, dispatched to mirrorone or mirrortwo and
// answered into memory.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/ServeRequest.h"
#include "engine/core/StartEngine.h"

namespace {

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

std::string Envelope(const std::string& op, const std::string& params) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
         "xmlns:s=\"http://soapinterop.org/xsd\"><soap:Body><m:" + op +
         " xmlns:m=\"http://soapinterop.org/\">" + params + "</m:" + op + "></soap:Body></soap:Envelope>";
}

std::string Value(const std::string& name, const char* type, const std::string& text) {
  return "<" + name + " xsi:type=\"xsd:" + type + "\">" + text + "</" + name + ">";
}

std::string Struct(const std::string& name, int i) {
  return "<" + name + " xsi:type=\"s:SOAPStruct\">" + Value("varString", "string", "s" + std::to_string(i)) +
         Value("varInt", "int", std::to_string(i)) + Value("varFloat", "float", "0.5") + "</" + name + ">";
}

std::string Strings(const std::string& name, int n, const std::string& dims) {
  std::string items;
  for (int i = 0; i < n; ++i) items += Value("item", "string", "item " + std::to_string(i) + " &amp; more");
  return "<" + name + " xsi:type=\"soapenc:Array\" soapenc:arrayType=\"xsd:string[" + dims + "]\">" + items +
         "</" + name + ">";
}

void Serve(benchmark::State& state, const char* uri, const std::string& body) {
  HeaderPair headers[] = {{"Content-Type", "text/xml; charset=utf-8"},
                          {"SOAPAction", "\"http://soapinterop.org/\""}};
  auto once = [&] {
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
    if (ServeRequest(&stream) != 0 || stream.responseStatus != 200 || exchange.answered == 0)
      state.SkipWithError("request not answered");
  };
  for (int i = 0; i < 100; ++i) once();  // warm-up: libraries, instances, pools
  long before = t_allocations;
  for (auto _ : state) once();
  long after = t_allocations;
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
  state.counters["allocs/request"] =
      benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
}

void BM_EchoString(benchmark::State& state) {
  static const std::string body = Envelope("echoString", Value("inputString", "string", "Hello &lt;interop&gt;"));
  Serve(state, "/vela/mirrorone", body);
}

void BM_EchoStringArray100(benchmark::State& state) {
  static const std::string body = Envelope("echoStringArray", Strings("inputStringArray", 100, "100"));
  Serve(state, "/vela/mirrorone", body);
}

void BM_EchoStructArray10(benchmark::State& state) {
  static const std::string body = [] {
    std::string items;
    for (int i = 0; i < 10; ++i) items += Struct("item", i);
    return Envelope("echoStructArray",
                    "<inputStructArray xsi:type=\"soapenc:Array\" soapenc:arrayType=\"s:SOAPStruct[10]\">" + items +
                        "</inputStructArray>");
  }();
  Serve(state, "/vela/mirrorone", body);
}

void BM_EchoNestedStruct(benchmark::State& state) {
  static const std::string body = Envelope(
      "echoNestedStruct", "<inputStruct xsi:type=\"s:SOAPStructStruct\">" + Value("varString", "string", "outer") +
                              Value("varInt", "int", "1") + Value("varFloat", "float", "1.5") +
                              Struct("varStruct", 2) + "</inputStruct>");
  Serve(state, "/vela/mirrortwo", body);
}

void BM_Echo2DStringArray10x10(benchmark::State& state) {
  static const std::string body = Envelope("echo2DStringArray", Strings("input2DStringArray", 100, "10,10"));
  Serve(state, "/vela/mirrortwo", body);
}

BENCHMARK(BM_EchoString);
BENCHMARK(BM_EchoStringArray100);
BENCHMARK(BM_EchoStructArray10);
BENCHMARK(BM_EchoNestedStruct);
BENCHMARK(BM_Echo2DStringArray10x10);

// A home of its own: configuration and a descriptor naming the built libraries.
std::string MakeHome() {
  char pattern[] = "/tmp/vela_mirror_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::string();
  std::string home = pattern;
  std::ofstream(home + "/velacpp.conf") << "WSDDFILEPATH:" << home << "/server.wsdd\n";
  std::ofstream(home + "/server.wsdd")
      << "<deployment>"
         "<service name=\"mirrorone\"><parameter name=\"className\" value=\"" MIRRORONE_LIB "\"/>"
         "<parameter name=\"allowedMethods\" value=\"echoString echoStringArray echoStructArray\"/></service>"
         "<service name=\"mirrortwo\"><parameter name=\"className\" value=\"" MIRRORTWO_LIB "\"/>"
         "<parameter name=\"allowedMethods\" value=\"echoNestedStruct echo2DStringArray\"/></service>"
         "</deployment>";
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

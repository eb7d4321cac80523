// Responses per second of one reused serializer, and the heap allocations a
// response costs once the serializer is warm (the output buffer is fixed and
// never allocates; the counters show what the response model costs).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocationCounter.h"
#include "engine/soap/ServerSide.h"
#include "engine/soap/SoapSerializer.h"

namespace {

long g_appAllocations = 0;   // made by the "service" (the array it returns)
long g_writeAllocations = 0; // made while WriteResponse writes the envelope

struct Sink {
  size_t bytes = 0;
  int pieces = 0;
};

int32_t SendText(const VelaChar* text, const void* handle) {
  Sink* sink = static_cast<Sink*>(const_cast<void*>(handle));
  sink->bytes += std::strlen(text);
  ++sink->pieces;
  return 0;
}

TransportStream MakeStream(Sink* sink) {
  TransportStream stream;
  std::memset(&stream, 0, sizeof stream);
  stream.protocol = PROTOCOL_HTTP;
  stream.outputHandle = sink;
  stream.sendText = &SendText;
  return stream;
}

void EchoString(SoapSerializer& s, TransportStream* stream) {
  s.Reset();
  s.UseSoapVersion(0);
  s.createSoapMethod("echoStringResponse", s.getNewNamespacePrefix(), "http://soapinterop.org/");
  s.AddOutputParam("return", "Hello, world & friends", XSD_STRING);
  const long before = ThreadAllocations();
  s.WriteResponse(stream);
  g_writeAllocations += ThreadAllocations() - before;
}

void StringArray(SoapSerializer& s, TransportStream* stream) {
  s.Reset();
  s.UseSoapVersion(0);
  s.createSoapMethod("echoStringArrayResponse", s.getNewNamespacePrefix(), "http://soapinterop.org/");
  const long appStart = ThreadAllocations();
  VelaString* items = new VelaString[100];
  for (int i = 0; i < 100; ++i) items[i] = "item text number " + std::to_string(i);
  g_appAllocations += ThreadAllocations() - appStart;
  ArrayRecord record = {items, 100};
  s.AddOutputParam("return", &record, XSD_STRING);  // the engine frees it (server)
  const long before = ThreadAllocations();
  s.WriteResponse(stream);
  g_writeAllocations += ThreadAllocations() - before;
}

template <void (*Respond)(SoapSerializer&, TransportStream*)>
void BM_Response(benchmark::State& state) {
  SetServerSide(true);
  SoapSerializer serializer;  // one pooled serializer, reused
  Sink sink;
  TransportStream stream = MakeStream(&sink);
  for (int i = 0; i < 100; ++i) Respond(serializer, &stream);  // warm-up

  const long before = ThreadAllocations();
  g_appAllocations = 0;
  g_writeAllocations = 0;
  for (auto _ : state) Respond(serializer, &stream);
  const long allocations = ThreadAllocations() - before - g_appAllocations;

  state.counters["responses/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
  // Heap allocations of the engine per response (model building and
  // writing), and of writing alone: the output buffer is fixed, so a warm
  // serializer writes without allocating.
  state.counters["allocs/response"] = static_cast<double>(allocations) / state.iterations();
  state.counters["write allocs/response"] = static_cast<double>(g_writeAllocations) / state.iterations();
  state.counters["bytes/response"] = static_cast<double>(sink.bytes) / (state.iterations() + 100);
  state.counters["pieces/response"] = static_cast<double>(sink.pieces) / (state.iterations() + 100);
  serializer.Reset();
}

void BM_EchoStringResponse(benchmark::State& state) { BM_Response<EchoString>(state); }
void BM_StringArray100Response(benchmark::State& state) { BM_Response<StringArray>(state); }

BENCHMARK(BM_EchoStringResponse);
BENCHMARK(BM_StringArray100Response);

}  // namespace

BENCHMARK_MAIN();

// Throughput and heap allocations of the interop echo operations through
// ServeRequest: a plain string, arrays, structures and a two-dimensional
// array, each request parsed, dispatched to mirrorone or mirrortwo and
// answered into memory.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/RequestBench.h"

namespace {

// Measures echo operations of two interop services from request text to answer. The builders nest:
// Value makes one typed element, Struct and Strings combine several, and Envelope wraps the result
// as the parameters of an operation. Each benchmark passes its finished body to Serve, which runs
// it through ServeEachIteration. kDescriptor lists each operation under the service whose uri its
// benchmark posts to, and the two have to be kept in step.
std::string Envelope(const std::string& op, const std::string& params) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
         "xmlns:s=\"http://soapinterop.org/xsd\"><soap:Body><m:" + op +
         " xmlns:m=\"http://soapinterop.org/\">" + params + "</m:" + op + "></soap:Body></soap:Envelope>";
}

// The text goes in as it is, so callers must pass markup characters already escaped.
std::string Value(const std::string& name, const char* type, const std::string& text) {
  return "<" + name + " xsi:type=\"xsd:" + type + "\">" + text + "</" + name + ">";
}

// Struct with i = 3 holds varString s3, varInt 3 and varFloat 0.5. The prefix s in its type is
// declared by Envelope, so the result is valid only inside one.
std::string Struct(const std::string& name, int i) {
  return "<" + name + " xsi:type=\"s:SOAPStruct\">" + Value("varString", "string", "s" + std::to_string(i)) +
         Value("varInt", "int", std::to_string(i)) + Value("varFloat", "float", "0.5") + "</" + name + ">";
}

// dims is written as given and not compared with n, so the caller keeps them equal: 100 items go
// with 100 or with 10,10.
std::string Strings(const std::string& name, int n, const std::string& dims) {
  std::string items;
  for (int i = 0; i < n; ++i) items += Value("item", "string", "item " + std::to_string(i) + " &amp; more");
  return "<" + name + " xsi:type=\"soapenc:Array\" soapenc:arrayType=\"xsd:string[" + dims + "]\">" + items +
         "</" + name + ">";
}

void Serve(benchmark::State& state, const char* uri, const std::string& body) {
  ServeEachIteration(state, uri, body, "\"http://soapinterop.org/\"");
  // Counts request bytes only. It comes after ServeEachIteration because the iteration count is
  // final once the loop has ended.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

void BM_EchoString(benchmark::State& state) {
  // Static because the library may call a benchmark function several times while it settles the
  // iteration count; the body is built on the first call only.
  static const std::string body = Envelope("echoString", Value("inputString", "string", "Hello &lt;interop&gt;"));
  Serve(state, "/vela/mirrorone", body);
}

void BM_EchoStringArray100(benchmark::State& state) {
  static const std::string body = Envelope("echoStringArray", Strings("inputStringArray", 100, "100"));
  Serve(state, "/vela/mirrorone", body);
}

void BM_EchoStructArray10(benchmark::State& state) {
  // Calling the lambda on the spot lets a loop fill the string while it stays const and is built
  // once.
  static const std::string body = [] {
    std::string items;
    // The ten here must match the [10] in the arrayType below.
    for (int i = 0; i < 10; ++i) items += Struct("item", i);
    return Envelope("echoStructArray",
                    "<inputStructArray xsi:type=\"soapenc:Array\" soapenc:arrayType=\"s:SOAPStruct[10]\">" + items +
                        "</inputStructArray>");
  }();
  Serve(state, "/vela/mirrorone", body);
}

void BM_EchoNestedStruct(benchmark::State& state) {
  // The inner structure comes from Struct with 2, so it holds s2, 2 and 0.5 next to the outer
  // values outer, 1 and 1.5.
  static const std::string body = Envelope(
      "echoNestedStruct", "<inputStruct xsi:type=\"s:SOAPStructStruct\">" + Value("varString", "string", "outer") +
                              Value("varInt", "int", "1") + Value("varFloat", "float", "1.5") +
                              Struct("varStruct", 2) + "</inputStruct>");
  Serve(state, "/vela/mirrortwo", body);
}

void BM_Echo2DStringArray10x10(benchmark::State& state) {
  // The items are sent as one flat run, and only the dimensions make it a table. The last index
  // varies fastest, so item 37, counted from 0, is row 3, column 7.
  static const std::string body = Envelope("echo2DStringArray", Strings("input2DStringArray", 100, "10,10"));
  Serve(state, "/vela/mirrortwo", body);
}

BENCHMARK(BM_EchoString);
BENCHMARK(BM_EchoStringArray100);
BENCHMARK(BM_EchoStructArray10);
BENCHMARK(BM_EchoNestedStruct);
BENCHMARK(BM_Echo2DStringArray10x10);

// The descriptor of the benchmark's own home, naming the built libraries.
const char* const kDescriptor =
    "<deployment>"
    "<service name=\"mirrorone\"><parameter name=\"className\" value=\"" MIRRORONE_LIB "\"/>"
    "<parameter name=\"allowedMethods\" value=\"echoString echoStringArray echoStructArray\"/></service>"
    "<service name=\"mirrortwo\"><parameter name=\"className\" value=\"" MIRRORTWO_LIB "\"/>"
    "<parameter name=\"allowedMethods\" value=\"echoNestedStruct echo2DStringArray\"/></service>"
    "</deployment>";

}  // namespace

int main(int argc, char** argv) { return RunRequestBenchmarks(argc, argv, "vela_mirror_bench", kDescriptor); }

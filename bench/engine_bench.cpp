// Throughput and heap allocations of one echo request through ServeRequest:
// parse, service lookup, handler chains, the service wrapper and the
// response envelope, with in-memory transport callbacks.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/RequestBench.h"

namespace {

// Times the same echoString request against two services built on one library: Echo, which has no
// handlers of its own, and Hooked, which has two in its request flow and the same two in its
// response flow. Comparing their single-threaded results shows what the handlers add. main passes
// kDescriptor to RunRequestBenchmarks, which starts the engine on it before the benchmarks post
// kEcho; the last part of each uri has to match a service name there.
const std::string kEcho =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<SOAP-ENV:Body><m:echoString xmlns:m=\"http://soapinterop.org/\">"
    "<inputString xsi:type=\"xsd:string\">Hello from the benchmark</inputString>"
    "</m:echoString></SOAP-ENV:Body></SOAP-ENV:Envelope>";

void Serve(benchmark::State& state, const char* uri) { ServeEachIteration(state, uri, kEcho, "\"\""); }

void BM_EchoRequest(benchmark::State& state) { Serve(state, "/vela/Echo"); }
void BM_EchoRequestWithHooks(benchmark::State& state) { Serve(state, "/vela/Hooked"); }
// Runs with 1, 2 and 4 threads. Real time is used because CPU time leaves out what threads spend
// waiting for each other.
BENCHMARK(BM_EchoRequest)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_EchoRequestWithHooks);

// The descriptor of the benchmark's own home.
const char* const kDescriptor =
    "<deployment>"
    "<service name=\"Echo\"><parameter name=\"className\" value=\"" ENGINE_ANSWER_LIB "\"/>"
    "<parameter name=\"allowedMethods\" value=\"echoString\"/></service>"
    "<service name=\"Hooked\"><parameter name=\"className\" value=\"" ENGINE_ANSWER_LIB "\"/>"
    "<parameter name=\"allowedMethods\" value=\"echoString\"/>"
    "<requestFlow><handler type=\"" HOOKONE_LIB "\"/><handler type=\"" HOOKTWO_LIB "\"/></requestFlow>"
    "<responseFlow><handler type=\"" HOOKTWO_LIB "\"/><handler type=\"" HOOKONE_LIB "\"/></responseFlow>"
    "</service></deployment>";

}  // namespace

int main(int argc, char** argv) { return RunRequestBenchmarks(argc, argv, "vela_engine_bench", kDescriptor); }

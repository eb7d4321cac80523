// Support for benchmarks of whole SOAP requests through ServeRequest: an
// engine started on a private home, and requests served from and answered
// into memory with their heap allocations counted.
#ifndef VELA_BENCH_REQUESTBENCH_H
#define VELA_BENCH_REQUESTBENCH_H

#include <string>

#include <benchmark/benchmark.h>

// One POST of body to uri per iteration, after a warm-up of 100 (libraries,
// instances, pools). Reports items processed and the counter
// "allocs/request" (averaged over threads); an unanswered request, or one
// answered other than 200 with a body, ends the benchmark with an error.
void ServeEachIteration(benchmark::State& state, const char* uri, const std::string& body,
                        const char* soapAction);

// One POST of body to uri; true when it was answered with 200 and a body.
bool ServeOnce(const char* uri, const std::string& body, const char* soapAction);

// Writes velacpp.conf and the descriptor into a fresh home under /tmp named
// after the program, starts the engine there, runs the registered
// benchmarks and removes the home. The exit status of the program.
int RunRequestBenchmarks(int argc, char** argv, const char* program, const char* descriptor);

#endif

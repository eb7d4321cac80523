// Counting heap allocations in a benchmark program. Linking
// AllocationCounter.cpp replaces the global operator new and delete.
#ifndef VELA_BENCH_ALLOCATIONCOUNTER_H
#define VELA_BENCH_ALLOCATIONCOUNTER_H

// Allocations the calling thread has made so far.
long ThreadAllocations();

#endif

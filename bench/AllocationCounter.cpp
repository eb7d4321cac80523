// Replacement operator new and delete that count each thread's allocations.
#include "bench/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Counts the calls each thread makes to the allocating operators, so a caller measures a stretch
// of code by subtracting two ThreadAllocations readings taken on the same thread. Deletes leave
// the count alone, and the count goes up before malloc runs, so a failed allocation is counted
// too.
thread_local long t_allocations = 0;

}  // namespace

long ThreadAllocations() { return t_allocations; }

void* operator new(std::size_t size) {
  ++t_allocations;
  // malloc may answer a zero size with null, which would be taken for exhausted memory here, so
  // zero asks for one byte.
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

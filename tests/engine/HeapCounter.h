// Counts the bytes a test binary holds through operator new: what is live
// now and the most that was live since the last reset.
#ifndef VELA_TESTS_ENGINE_HEAPCOUNTER_H
#define VELA_TESTS_ENGINE_HEAPCOUNTER_H

#include <cstddef>

namespace heap_counter {
std::size_t Live();
std::size_t Peak();
// Starts a new peak from what is live now.
void ResetPeak();
}  // namespace heap_counter

#endif

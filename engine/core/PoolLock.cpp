// Waiting for a pool lock: yield first, then short sleeps.
#include "engine/core/PoolLock.h"

#include <chrono>
#include <thread>

#include "platform/Yield.h"

namespace {

const unsigned kYieldRounds = 64;

void BackOff(unsigned round) {
  if (round < kYieldRounds) {
    YieldProcessor();
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

}  // namespace

void PoolLock::lock() {
  for (unsigned round = 0; !try_lock(); ++round) {
    BackOff(round);
  }
}

// The lock of the free lists and the library loader, whose critical sections
// are short: an atomic flag taken by test-and-set. A waiter yields the
// processor; after a burst of yields it sleeps for a few microseconds so
// that a preempted holder always gets the processor back, however many
// waiters there are.
#ifndef VELA_CORE_POOLLOCK_H
#define VELA_CORE_POOLLOCK_H

#include <atomic>

class PoolLock {
 public:
  PoolLock() = default;
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;

  void lock();
  bool try_lock() { return !flag_.test_and_set(std::memory_order_acquire); }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

#endif

// The lock of the free lists, scope pools and library loader. Their
// critical sections are short and never run library code, so a plain mutex
// serves: a waiter sleeps in the kernel instead of spinning, which keeps a
// preempted holder from being starved by many waiting threads.
#ifndef VELA_CORE_POOLLOCK_H
#define VELA_CORE_POOLLOCK_H

#include <mutex>

typedef std::mutex PoolLock;

#endif

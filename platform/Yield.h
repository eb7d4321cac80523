// Giving up the processor while waiting for a lock held by another thread.
#ifndef VELA_PLATFORM_YIELD_H
#define VELA_PLATFORM_YIELD_H

void YieldProcessor();

#endif

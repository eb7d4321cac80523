// Processor yield for spin-waiting locks.
#include "platform/Yield.h"

#include <sched.h>

void YieldProcessor() { sched_yield(); }

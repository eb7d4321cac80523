// Waiting, bounded in time, for a child process a test started.
#ifndef VELA_TESTS_SUPPORT_WAITFORCHILD_H
#define VELA_TESTS_SUPPORT_WAITFORCHILD_H

#include <sys/types.h>

// Waits up to `limitMs` for the child to end and reaps it; kills it (by its
// pid) when it does not. Its exit status, or -1 when it was killed or did
// not exit normally.
int WaitForChild(pid_t pid, int limitMs);

#endif

// Whether a server under test is the one listening on its port: a port that
// was free a moment ago can be taken by another test's server first, and a
// connection alone does not tell the two apart.
#ifndef VELA_TESTS_SUPPORT_LISTENEROWNER_H
#define VELA_TESTS_SUPPORT_LISTENEROWNER_H

#include <sys/types.h>

// True when process `pid`, or one of its children, holds the TCP socket
// listening on `port`.
bool HoldsListener(pid_t pid, int port);

#endif

// Talking to a server under test on 127.0.0.1: a free port to give it, a
// connection to it, and whole sends and reads bounded in time.
#ifndef VELA_TESTS_SUPPORT_LOOPBACKCLIENT_H
#define VELA_TESTS_SUPPORT_LOOPBACKCLIENT_H

#include <string>

// A port on 127.0.0.1 that was free a moment ago (0 when none was found).
int FreeLoopbackPort();
// A connection to 127.0.0.1:port (-1 on failure).
int ConnectTo(int port);
bool SendAll(int fd, const std::string& data);
// Everything the peer sends until it closes, or until `limitMs` passed.
std::string ReadUntilClosed(int fd, int limitMs);

#endif

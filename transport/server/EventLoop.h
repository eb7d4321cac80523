// The serving loop of vela_server: one thread, one epoll set over the
// listening socket and every open connection. Connections are read and
// written without blocking; whole requests enter the engine one at a time,
// each waiting connection served once per round, so no client delays
// another by more than the time to serve one request.
#ifndef VELA_SERVER_EVENTLOOP_H
#define VELA_SERVER_EVENTLOOP_H

#include "transport/server/Connection.h"

// Serves connections on the listening socket until `*stop` becomes true
// (set from a signal handler), then finishes the answers already made,
// for a short bounded while, and returns. Returns 0, or 1 when the loop
// could not be set up.
int RunEventLoop(int listener, const ServerOptions& options, volatile const int* stop);

#endif

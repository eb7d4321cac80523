// One accepted connection of vela_server: read the request within the read
// time-out, hand it to the engine through a transport record whose callbacks
// write to this connection, answer, close. Answers up to 1 MiB carry a
// Content-Length; larger ones are streamed and end with the connection.
#ifndef VELA_SERVER_SERVERCONNECTION_H
#define VELA_SERVER_SERVERCONNECTION_H

#include "transport/server/HttpRequestReader.h"

struct ServerOptions {
  HttpLimits limits;
  int readTimeoutMs = 10000;   // whole request, from accept to last body byte
  int writeTimeoutMs = 10000;  // longest wait for the client to take more output
                               // (one answer never takes more than a minute)
};

// Serves one request on the connected socket `fd` and closes it. Never
// throws; a client holds it for at most the read time-out, plus the time
// its answer takes to go out (bounded by the write time-outs).
void ServeConnection(int fd, const ServerOptions& options);

#endif

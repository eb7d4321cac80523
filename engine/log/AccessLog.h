// access.log: one line per answered request, written by the transports
// when a log folder is open (see Diagnostics.h). The engine fills in what
// only it knows (service, operation, fault) for the request being served on
// the calling thread.
//
// Line: time (UTC, ISO 8601 with microseconds), peer, method, path, service,
// operation, HTTP status, fault code, bytes sent, microseconds taken; blank
// separated, "-" for an unknown field. Never bodies, queries or headers.
#ifndef VELA_LOG_ACCESSLOG_H
#define VELA_LOG_ACCESSLOG_H

#include <cstdint>
#include <string>

// What the engine learnt about the request on this thread.
struct RequestFacts {
  std::string service;
  std::string operation;
  int faultCode = -1;  // -1: the answer carries no fault
};

// The facts of the request being served on the calling thread. A transport
// calls ResetRequestFacts() before it hands a request to the engine.
RequestFacts& CurrentRequestFacts();
void ResetRequestFacts();

struct AccessRecord {
  std::string peer;    // "127.0.0.1:40000"
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query
  int status = 0;
  uint64_t bytes = 0;
  uint64_t microseconds = 0;
};

// The line for `record` with the engine's facts, at `unixMicros`.
std::string FormatAccessLine(const AccessRecord& record, const RequestFacts& facts, int64_t unixMicros);

// Appends the line for `record` and this thread's facts to access.log; does
// nothing while no log folder is open.
void WriteAccessRecord(const AccessRecord& record);

#endif

// Reads a whole request body through the transport's readBody callback.
#ifndef VELA_PARSE_BODYREADER_H
#define VELA_PARSE_BODYREADER_H

#include <cstddef>
#include <string>

struct TransportStream;

enum BodyReadResult {
  BODY_OK = 0,
  BODY_NO_CALLBACK,  // the stream has no readBody
  BODY_EMPTY,        // the first call delivered nothing
  BODY_TOO_LARGE,    // more than the limit was offered
};

// Calls readBody until it delivers a length of 0 or less (or reports a
// negative status), writing from the start of `storage`; the body is its
// first `length` bytes (0 unless BODY_OK). `storage` only grows, so one
// reused for many requests is not refilled each time; what lies beyond
// `length` is left over. Never asks for more than one byte beyond `limit`,
// so a longer body stops the reading and is reported as BODY_TOO_LARGE. The
// transport must deliver length 0 once the body is exhausted.
BodyReadResult ReadRequestBody(TransportStream* stream, std::size_t limit, std::string& storage,
                               std::size_t& length);

#endif

// The status line and header fields vela_server sends before a response body.
#ifndef VELA_SERVER_HTTPRESPONSEHEAD_H
#define VELA_SERVER_HTTPRESPONSEHEAD_H

#include <ctime>
#include <string>

// Reason phrase of an HTTP status ("Unknown" for codes it does not know).
const char* HttpReasonPhrase(int status);

// An RFC 7231 date ("Tue, 22 Dec 2026 09:23:06 GMT").
std::string HttpDate(std::time_t when);

// "HTTP/1.1 <status> <reason>" with Content-Type, Date and Connection
// (keep-alive or close), plus the Basic challenge on a 401, ending with the
// empty line. Lines end in CRLF. `extra` is inserted verbatim before the
// empty line (each field already ending in CRLF).
std::string BuildResponseHead(int status, const std::string& contentType, std::time_t when,
                              const std::string& extra = std::string(), bool keepAlive = false);

// The same head appended to `out`.
void AppendResponseHead(int status, const char* contentType, size_t contentTypeLength, std::time_t when,
                        const char* extra, size_t extraLength, bool keepAlive, std::string* out);

#endif

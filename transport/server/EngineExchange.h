// One HTTP request through the engine: a transport record whose callbacks
// gather the answer in memory, so that it can go out with a Content-Length
// and without the engine ever waiting on a client.
#ifndef VELA_SERVER_ENGINEEXCHANGE_H
#define VELA_SERVER_ENGINEEXCHANGE_H

#include <string>

#include "transport/server/HttpRequestReader.h"

// Serves `request` and appends the whole answer (head and body) to `out`.
// `keepAlive` says which Connection field the head carries. Never throws.
// The answer's status. With `start` given, the answer begins at `*start` in
// `out`: into an empty `out` the body is written once, after room for its
// head, and the bytes before `*start` are not part of the answer.
// `ready`, when given with `start`, is told as soon as the answer is whole,
// while the engine still winds the request down, so that it may go out
// before that; it must not touch `out` beyond sending from it.
typedef void (*AnswerReadyFn)(void* context, size_t start);
int AnswerRequest(const HttpRequest& request, bool keepAlive, std::string* out, size_t* start = nullptr,
                  AnswerReadyFn ready = nullptr, void* readyContext = nullptr);

// Appends a short text/plain answer for an HTTP error `status` to `out`.
void AnswerError(int status, bool keepAlive, std::string* out);

#endif

// The operations a content handler calls on its request. The host reads a
// request's body whole (within its size and time limits) before the handler
// runs, so reading never waits and a timeout only marks the reads it guards.
#include <cstring>

#include "platform/morvex/Morvex.h"
#include "platform/morvex/RequestState.h"

extern "C" {

int MorvexPrepareBody(MorvexRequest* request, int policy) {
  MorvexRequestState* state = request->state;
  if (state->chunked && policy == MORVEX_BODY_CHUNKED_ERROR) return 411;
  state->prepared = true;
  return 0;
}

int MorvexBodyExpected(MorvexRequest* request) {
  const MorvexRequestState* state = request->state;
  return state->prepared && state->bodyRead < state->body.size() ? 1 : 0;
}

void MorvexStartTimeout(const char* name, MorvexRequest* request) {
  request->state->timeout = name ? name : "";
}

void MorvexCancelTimeout(MorvexRequest* request) { request->state->timeout.clear(); }

long MorvexReadBody(MorvexRequest* request, char* buffer, size_t size) {
  MorvexRequestState* state = request->state;
  if (!state->prepared || buffer == nullptr) return -1;
  size_t left = state->body.size() - state->bodyRead;
  size_t count = size < left ? size : left;
  if (count > 0) std::memcpy(buffer, state->body.data() + state->bodyRead, count);
  state->bodyRead += count;
  return static_cast<long>(count);
}

void MorvexSetContentType(MorvexRequest* request, const char* type) {
  MorvexRequestState* state = request->state;
  if (!state->headerSent && type != nullptr) state->contentType = type;
}

void MorvexAddResponseHeader(MorvexRequest* request, const char* name, const char* value) {
  MorvexRequestState* state = request->state;
  if (state->headerSent || name == nullptr || value == nullptr) return;
  // A text with a line break would end the header early and start another.
  if (std::strpbrk(name, "\r\n:") != nullptr || std::strpbrk(value, "\r\n") != nullptr) return;
  state->headers.emplace_back(name, value);
}

void MorvexSendHeader(MorvexRequest* request) {
  MorvexRequestState* state = request->state;
  if (state->headerSent) return;
  state->headerSent = true;
  state->sentStatus = request->status;
}

int MorvexWrite(const void* data, size_t size, MorvexRequest* request) {
  if (data == nullptr && size > 0) return -1;
  request->state->output.append(static_cast<const char*>(data), size);
  return static_cast<int>(size);
}

int MorvexWriteText(const char* text, MorvexRequest* request) {
  if (text == nullptr) return -1;
  return MorvexWrite(text, std::strlen(text), request);
}

}  // extern "C"

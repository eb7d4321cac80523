// A transport record whose callbacks write into memory, for front door tests.
#ifndef VELA_TESTS_CORE_MEMORYSTREAM_H
#define VELA_TESTS_CORE_MEMORYSTREAM_H

#include <string>
#include <vector>

#include "engine/core/TransportStream.h"

// Plays both ends of a transport in memory: it supplies a request and collects the answer. The
// constructor points both handles of the transport record at the object itself, so the callbacks
// cast their handle back to reach its fields. ReadBody hands out the body piece by piece, SendText
// appends to the collected pieces, and SendHeaders copies status and type as they stand at that
// call. A test passes the record to the code under test, then reads the fields.
struct MemoryStream {
  MemoryStream(const char* uri, int method, std::vector<HeaderPair> headerList = {},
               std::string requestBody = std::string())
      : headers(std::move(headerList)), body(std::move(requestBody)) {
    stream.uri = uri;
    // Taken from the member after the move, so the pointer stays good as long as this object; an
    // empty list gives null with count 0.
    stream.headers = headers.empty() ? nullptr : headers.data();
    stream.headerCount = static_cast<int32_t>(headers.size());
    stream.method = method;
    stream.inputHandle = this;
    stream.outputHandle = this;
    stream.sessionId = "test-session";
    stream.protocol = PROTOCOL_HTTP;
    stream.sendText = &SendText;
    stream.readBody = &ReadBody;
    stream.sendHeaders = &SendHeaders;
    stream.auxCallback = &Aux;
    stream.responseStatus = 0;
    stream.responseType = nullptr;
  }
  // Both handles hold this object's address, so a copy's callbacks would write into the original.
  MemoryStream(const MemoryStream&) = delete;

  std::string Text() const {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }

  static int32_t SendText(const VelaChar* text, const void* handle) {
    MemoryStream* self = const_cast<MemoryStream*>(static_cast<const MemoryStream*>(handle));
    if (self->headerCalls == 0) self->textBeforeHeaders = true;
    self->pieces.push_back(text);
    return 0;
  }
  static int32_t ReadBody(VelaChar* buffer, int32_t size, int32_t* length, const void* handle) {
    MemoryStream* self = const_cast<MemoryStream*>(static_cast<const MemoryStream*>(handle));
    size_t left = self->body.size() - self->bodyOffset;
    // A 10 byte body read with size 4 gives counts 4, 4, 2 and then 0.
    size_t count = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
    self->body.copy(buffer, count, self->bodyOffset);
    self->bodyOffset += count;
    *length = static_cast<int32_t>(count);
    return 0;
  }
  static int32_t SendHeaders(const TransportStream* stream) {
    MemoryStream* self = const_cast<MemoryStream*>(static_cast<const MemoryStream*>(stream->outputHandle));
    self->headerCalls++;
    self->status = stream->responseStatus;
    self->type = stream->responseType ? stream->responseType : "";
    return 0;
  }
  static int32_t Aux(const TransportStream*) { return 0; }

  TransportStream stream = {};
  std::vector<HeaderPair> headers;
  std::string body;
  size_t bodyOffset = 0;
  std::vector<std::string> pieces;
  int headerCalls = 0;
  bool textBeforeHeaders = false;
  int status = 0;
  std::string type;
};

#endif

// Serving one request through the engine into an in-memory answer.
#include "transport/server/EngineExchange.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/core/ServeRequest.h"
#include "engine/core/TransportStream.h"
#include "transport/server/HttpResponseHead.h"

namespace {

const char kDefaultType[] = "text/xml; charset=utf-8";
const char kSessionId[] = "somesessionid";
// Room left before the body for the head written once the body's length is
// known; an answer that starts a connection's output goes out from there
// without moving its body.
const size_t kHeadRoom = 512;

// Buffers reused from one request to the next (one request at a time is
// served on a thread), so that a steady stream of requests allocates little.
struct Scratch {
  std::vector<HeaderPair> headers;
  std::string type;
  std::string head;
  std::string fields;
};

Scratch& ThreadScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// The state of one request while the engine works on it; the record's
// handles point here.
struct Exchange {
  const HttpRequest* request;
  const TransportStream* stream = nullptr;
  size_t bodyOffset = 0;
  bool headSent = false;
  bool finished = false;  // the answer is whole in `out`: nothing more goes in
  bool keepAlive = false;
  bool room = false;      // `out` was empty: the head goes in room left before the body
  int status = 200;
  std::string* type;
  std::string* out;    // the body is appended here, from bodyStart
  size_t before = 0;   // where the answer begins in `out`
  size_t bodyStart = 0;
  size_t* start = nullptr;
  AnswerReadyFn ready = nullptr;
  void* readyContext = nullptr;

  void SetHead(int answerStatus, const char* answerType) {
    if (headSent) return;
    headSent = true;
    status = answerStatus > 0 ? answerStatus : 200;
    type->assign(answerType ? answerType : kDefaultType);
  }
};

Exchange* Of(const void* handle) { return const_cast<Exchange*>(static_cast<const Exchange*>(handle)); }

int32_t SendText(const VelaChar* text, const void* handle) {
  Exchange* exchange = Of(handle);
  if (!exchange || !text || exchange->finished) return 0;
  if (!exchange->headSent) {
    // The engine writes its head first; should it not, the answer still
    // goes out as a well-formed response.
    const TransportStream* stream = exchange->stream;
    exchange->SetHead(stream ? stream->responseStatus : 200, stream ? stream->responseType : nullptr);
  }
  exchange->out->append(text);
  return 0;
}

int32_t ReadBody(VelaChar* buffer, int32_t size, int32_t* length, const void* handle) {
  Exchange* exchange = Of(handle);
  if (!length) return 0;
  *length = 0;
  if (!exchange || !buffer || size <= 0) return 0;
  const std::string& body = exchange->request->body;
  size_t left = body.size() - exchange->bodyOffset;
  size_t count = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
  std::memcpy(buffer, body.data() + exchange->bodyOffset, count);
  exchange->bodyOffset += count;
  *length = static_cast<int32_t>(count);
  return 0;
}

int32_t SendHeaders(const TransportStream* stream) {
  if (!stream) return 0;
  Exchange* exchange = Of(stream->outputHandle);
  if (exchange) exchange->SetHead(stream->responseStatus, stream->responseType);
  return 0;
}

int32_t Aux(const TransportStream*) { return 0; }

// The head of an answer whose body of `bodySize` follows it.
void AppendHead(int status, const char* type, size_t typeLength, size_t bodySize, bool keepAlive,
                const char* extra, size_t extraLength, std::string* out) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, bodySize).ptr;
  std::string& fields = ThreadScratch().fields;
  fields.assign("Content-Length: ", 16).append(digits, static_cast<size_t>(end - digits)).append("\r\n", 2);
  if (extraLength > 0) fields.append(extra, extraLength);
  AppendResponseHead(status, type, typeLength, std::time(nullptr), fields.data(), fields.size(), keepAlive, out);
}

void AppendError(int status, bool keepAlive, std::string* out, const char* extra, size_t extraLength) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "%d %s\n", status, HttpReasonPhrase(status));
  AppendHead(status, "text/plain", 10, static_cast<size_t>(length), keepAlive, extra, extraLength, out);
  out->append(text, static_cast<size_t>(length));
}

// Puts the head before the body now that its length is known, or, when the
// engine wrote no head, an error answer in place of whatever it wrote.
void Finish(Exchange* exchange) {
  exchange->finished = true;
  std::string* out = exchange->out;
  const size_t before = exchange->before;
  Scratch& scratch = ThreadScratch();
  try {
    if (exchange->headSent) {
      size_t bodySize = out->size() - exchange->bodyStart;
      std::string& head = scratch.head;
      head.clear();
      AppendHead(exchange->status, scratch.type.data(), scratch.type.size(), bodySize, exchange->keepAlive, nullptr,
                 0, &head);
      if (exchange->room && head.size() <= kHeadRoom) {
        size_t at = kHeadRoom - head.size();
        std::memcpy(&(*out)[at], head.data(), head.size());
        *exchange->start = at;
      } else {
        out->replace(before, exchange->bodyStart - before, head);
      }
    } else {
      out->resize(before);
      if (exchange->status == 405) {
        static const char kAllow[] = "Allow: GET, POST\r\n";
        AppendError(405, exchange->keepAlive, out, kAllow, sizeof kAllow - 1);
      } else {
        AppendError(500, exchange->keepAlive, out, nullptr, 0);
      }
    }
  } catch (...) {
    // Out of memory for the answer: the connection will carry none.
    out->resize(before);
  }
  if (scratch.head.capacity() > 4096) scratch.head.shrink_to_fit();
}

// The engine has written the whole response: the answer is finished now and
// may go out while the engine winds down.
void ResponseDone(const TransportStream* stream) {
  Exchange* exchange = Of(stream->outputHandle);
  if (exchange == nullptr || !exchange->headSent || exchange->finished) return;
  Finish(exchange);
  if (exchange->ready != nullptr && exchange->out->size() > exchange->before)
    exchange->ready(exchange->readyContext, *exchange->start);
}

}  // namespace

void AnswerError(int status, bool keepAlive, std::string* out) { AppendError(status, keepAlive, out, nullptr, 0); }

int AnswerRequest(const HttpRequest& request, bool keepAlive, std::string* out, size_t* start,
                  AnswerReadyFn ready, void* readyContext) {
  Scratch& scratch = ThreadScratch();
  std::vector<HeaderPair>& headers = scratch.headers;
  headers.clear();
  for (const auto& header : request.headers)
    headers.push_back(HeaderPair{header.first.c_str(), header.second.c_str()});

  size_t at = out->size();
  Exchange exchange;
  exchange.request = &request;
  exchange.type = &scratch.type;
  exchange.out = out;
  exchange.keepAlive = keepAlive;
  exchange.before = at;
  exchange.start = start != nullptr ? start : &at;
  *exchange.start = at;
  exchange.room = start != nullptr && at == 0;
  exchange.ready = start != nullptr ? ready : nullptr;
  exchange.readyContext = readyContext;
  try {
    if (exchange.room) out->resize(kHeadRoom);
  } catch (...) {
    return 500;  // no memory even for the head: the connection carries no answer
  }
  exchange.bodyStart = out->size();

  TransportStream stream = {};
  stream.uri = request.path.c_str();
  stream.headers = headers.empty() ? nullptr : headers.data();
  stream.headerCount = static_cast<int32_t>(headers.size());
  if (request.method == "GET")
    stream.method = REQUEST_GET;
  else if (request.method == "POST")
    stream.method = REQUEST_POST;
  else
    stream.method = REQUEST_OTHER;
  stream.inputHandle = &exchange;
  stream.outputHandle = &exchange;
  stream.sessionId = kSessionId;
  stream.protocol = PROTOCOL_HTTP;
  stream.sendText = &SendText;
  stream.readBody = &ReadBody;
  stream.sendHeaders = &SendHeaders;
  stream.auxCallback = &Aux;
  stream.responseDone = &ResponseDone;
  stream.responseStatus = 200;
  stream.responseType = kDefaultType;
  exchange.stream = &stream;

  try {
    ServeRequest(&stream);
  } catch (...) {
    // Nothing of a failed request may take the server down, and half an
    // answer must not pass for a whole one. An answer already finished
    // stands: the engine failed only while winding down.
    if (!exchange.finished) exchange.headSent = false;
  }
  if (!exchange.finished) {
    if (!exchange.headSent) exchange.status = stream.method == REQUEST_OTHER ? 405 : 500;
    Finish(&exchange);
  }
  return exchange.status;
}

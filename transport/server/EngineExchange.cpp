// Serving one request through the engine into an in-memory answer.
#include "transport/server/EngineExchange.h"

#include <cstring>
#include <ctime>
#include <vector>

#include "engine/core/ServeRequest.h"
#include "engine/core/TransportStream.h"
#include "transport/server/HttpResponseHead.h"

namespace {

const char kDefaultType[] = "text/xml; charset=utf-8";
const char kSessionId[] = "somesessionid";

// The state of one request while the engine works on it; the record's
// handles point here.
struct Exchange {
  const HttpRequest* request;
  const TransportStream* stream = nullptr;
  size_t bodyOffset = 0;
  bool headSent = false;
  int status = 200;
  std::string type;
  std::string* body;

  void SetHead(int answerStatus, const char* answerType) {
    if (headSent) return;
    headSent = true;
    status = answerStatus > 0 ? answerStatus : 200;
    type = answerType ? answerType : kDefaultType;
  }
};

Exchange* Of(const void* handle) { return const_cast<Exchange*>(static_cast<const Exchange*>(handle)); }

int32_t SendText(const VelaChar* text, const void* handle) {
  Exchange* exchange = Of(handle);
  if (!exchange || !text) return 0;
  if (!exchange->headSent) {
    // The engine writes its head first; should it not, the answer still
    // goes out as a well-formed response.
    const TransportStream* stream = exchange->stream;
    exchange->SetHead(stream ? stream->responseStatus : 200, stream ? stream->responseType : nullptr);
  }
  exchange->body->append(text);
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

void AppendAnswer(int status, const std::string& type, const std::string& body, bool keepAlive,
                  const std::string& extra, std::string* out) {
  std::string fields;
  fields.reserve(32 + extra.size());
  fields.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n").append(extra);
  out->append(BuildResponseHead(status, type, std::time(nullptr), fields, keepAlive));
  out->append(body);
}

// Buffers reused from one request to the next (one request at a time is
// served on a thread), so that a steady stream of requests allocates little.
struct Scratch {
  std::vector<HeaderPair> headers;
  std::string body;
};

Scratch& ThreadScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

}  // namespace

void AnswerError(int status, bool keepAlive, std::string* out, const std::string& extra) {
  std::string text = std::to_string(status) + " " + HttpReasonPhrase(status) + "\n";
  AppendAnswer(status, "text/plain", text, keepAlive, extra, out);
}

int AnswerRequest(const HttpRequest& request, bool keepAlive, std::string* out) {
  Scratch& scratch = ThreadScratch();
  std::vector<HeaderPair>& headers = scratch.headers;
  headers.clear();
  for (const auto& header : request.headers)
    headers.push_back(HeaderPair{header.first.c_str(), header.second.c_str()});
  scratch.body.clear();
  if (scratch.body.capacity() > 256 * 1024) scratch.body.shrink_to_fit();

  Exchange exchange;
  exchange.request = &request;
  exchange.body = &scratch.body;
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
  stream.responseStatus = 200;
  stream.responseType = kDefaultType;
  exchange.stream = &stream;

  try {
    ServeRequest(&stream);
  } catch (...) {
    // Nothing of a failed request may take the server down, and half an
    // answer must not pass for a whole one.
    exchange.headSent = false;
    exchange.body->clear();
  }
  int status = exchange.headSent ? exchange.status : stream.method == REQUEST_OTHER ? 405 : 500;
  try {
    if (exchange.headSent) {
      AppendAnswer(exchange.status, exchange.type, *exchange.body, keepAlive, std::string(), out);
    } else if (status == 405) {
      AnswerError(405, keepAlive, out, "Allow: GET, POST\r\n");
    } else {
      AnswerError(500, keepAlive, out);
    }
  } catch (...) {
    // Out of memory for the answer: the connection will carry none.
  }
  return status;
}

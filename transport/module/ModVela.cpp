// mod_vela: the engine as a morvexd module. The host starts the engine when
// it loads the module and hands every request mapped to the content
// handler "vela" to it; the module only translates between the host's
// request and the engine's transport record, on the host's thread.
#include <chrono>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/core/EngineSummary.h"
#include "engine/core/ServeRequest.h"
#include "engine/core/StartEngine.h"
#include "engine/core/TransportStream.h"
#include "engine/log/AccessLog.h"
#include "engine/log/Diagnostics.h"
#include "platform/morvex/Morvex.h"

namespace {

// The host's header array is handed to the engine as it is.
static_assert(sizeof(MorvexHeader) == sizeof(HeaderPair) &&
                  offsetof(MorvexHeader, name) == offsetof(HeaderPair, name) &&
                  offsetof(MorvexHeader, value) == offsetof(HeaderPair, value),
              "host headers and engine header pairs share one layout");

const char kSessionKey[] = "this is temporary session id";

MorvexRequest* RequestOf(const void* handle) { return static_cast<MorvexRequest*>(const_cast<void*>(handle)); }

// Body bytes the engine wrote for the request on this thread (for access.log).
thread_local uint64_t t_bodyBytes = 0;

int32_t SendText(const VelaChar* text, const void* handle) {
  if (!text) return 0;
  size_t size = std::strlen(text);
  t_bodyBytes += size;
  MorvexWrite(text, size, RequestOf(handle));
  return 0;
}

int32_t ReadBody(VelaChar* buffer, int32_t size, int32_t* length, const void* handle) {
  MorvexRequest* request = RequestOf(handle);
  MorvexStartTimeout("util_read", request);
  long count = size > 0 ? MorvexReadBody(request, buffer, static_cast<size_t>(size)) : 0;
  MorvexCancelTimeout(request);
  if (length) *length = static_cast<int32_t>(count < 0 ? -1 : count);
  return 0;
}

// The stream of one request and whether its header went out.
struct Exchange {
  TransportStream stream;  // first: the engine's callbacks get its address
  bool headerSent;
};

int32_t SendHeaders(const TransportStream* stream) {
  reinterpret_cast<Exchange*>(const_cast<TransportStream*>(stream))->headerSent = true;
  MorvexRequest* request = RequestOf(stream->outputHandle);
  if (stream->responseStatus >= 100) request->status = stream->responseStatus;
  if (stream->responseType) MorvexSetContentType(request, stream->responseType);
  // Clients such as SOAP::Lite send credentials only after this challenge.
  if (request->status == 401) MorvexAddResponseHeader(request, "WWW-Authenticate", "Basic realm=\"Vela\"");
  MorvexSendHeader(request);
  return 0;
}

int MethodOf(int methodNumber) {
  switch (methodNumber) {
    case MORVEX_METHOD_GET: return REQUEST_GET;
    case MORVEX_METHOD_POST: return REQUEST_POST;
    default: return REQUEST_OTHER;
  }
}

int Serve(MorvexRequest* request);

// Every request the engine sees leaves one access.log line.
int HandleVela(MorvexRequest* request) {
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  t_bodyBytes = 0;
  ResetRequestFacts();
  int result = Serve(request);
  if (!LogFolderOpen()) return result;
  AccessRecord record;
  record.method = request->method ? request->method : "";
  record.path = request->path ? request->path : "";
  record.status = result == MORVEX_OK ? request->status : result;
  record.bytes = t_bodyBytes;
  record.microseconds = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now() - started)
                                                  .count());
  WriteAccessRecord(record);
  return result;
}

int Serve(MorvexRequest* request) {
  Exchange exchange = {};
  TransportStream& stream = exchange.stream;
  stream.sendText = &SendText;
  stream.readBody = &ReadBody;
  stream.sendHeaders = &SendHeaders;
  stream.auxCallback = &SendHeaders;
  stream.protocol = PROTOCOL_HTTP;
  stream.inputHandle = request;
  stream.outputHandle = request;
  stream.sessionId = kSessionKey;
  stream.responseStatus = 200;
  stream.responseType = "text/xml";
  MorvexSetContentType(request, "text/xml");

  int prepared = MorvexPrepareBody(request, MORVEX_BODY_CHUNKED_ERROR);
  if (prepared != 0) return prepared;

  stream.uri = request->path;
  stream.headers = reinterpret_cast<const HeaderPair*>(request->headersIn);
  stream.headerCount = request->headersInCount;
  stream.method = MethodOf(request->methodNumber);
  MorvexBodyExpected(request);

  bool answered = false;
  try {
    ServeRequest(&stream);
    answered = true;
  } catch (...) {
    // Nothing of a failed request may reach the host as an exception.
  }
  if (exchange.headerSent) return MORVEX_OK;
  if (!answered) return 500;
  // The engine answers GET and POST only; the rest is the transport's.
  request->status = stream.method == REQUEST_OTHER ? 405 : 500;
  MorvexSetContentType(request, "text/plain");
  if (request->status == 405) MorvexAddResponseHeader(request, "Allow", "GET, POST");
  MorvexSendHeader(request);
  return MORVEX_OK;
}

void StartVela() {
  StartEngine(1, "");
  ReportNotice("mod_vela started; " + DescribeEngine());
}

const MorvexHandlerEntry kHandlers[] = {{"vela", &HandleVela}, {nullptr, nullptr}};

}  // namespace

extern "C" __attribute__((visibility("default"))) const MorvexModule vela_module = {
    MORVEX_MODULE_MAGIC, MORVEX_INTERFACE_VERSION, "mod_vela", &StartVela, kHandlers, nullptr, nullptr};

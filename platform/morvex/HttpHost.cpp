// Requests from libmicrohttpd to content handlers and back.
#include "platform/morvex/HttpHost.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/morvex/RequestState.h"

// Serves each request through a series of Access calls that share one Exchange, kept in the
// daemon's per-request context pointer. The first call checks the header section and picks the
// handler, later ones collect the body, and the last one, without data, runs the handler through
// Answer. Completed then ends the exchange and lowers the count of requests in progress, which
// Stop waits on. Exchanges and answer buffers go back to a spare slot of their worker thread for
// the next request.
struct HttpHost::Exchange {
  MorvexRequest request{};
  MorvexRequestState state;
  MorvexContentHandler handler = nullptr;
  std::vector<MorvexHeader> headers;
  // Owns the text that request.query points to, so it must stay unchanged while the handler runs.
  std::string query;
  std::chrono::steady_clock::time_point deadline;  // for the whole body
  int refusal = 0;       // a status the host answers with itself
  bool answered = false; // the handler already ran (chunked bodies)
  int result = MORVEX_OK;

  // The deadline is left out because the first Access call sets it anew.
  void Reset() {
    request = MorvexRequest{};
    state.Reset();
    handler = nullptr;
    headers.clear();
    query.clear();
    refusal = 0;
    answered = false;
    result = MORVEX_OK;
  }
};

namespace {

// Compares with case, as HTTP methods are case-sensitive. One that is not listed, such as PATCH,
// still reaches the handler, as MORVEX_METHOD_OTHER.
int MethodNumber(const char* method) {
  static const struct {
    const char* name;
    int number;
  } kMethods[] = {{"GET", MORVEX_METHOD_GET},       {"POST", MORVEX_METHOD_POST},
                  {"HEAD", MORVEX_METHOD_HEAD},     {"PUT", MORVEX_METHOD_PUT},
                  {"DELETE", MORVEX_METHOD_DELETE}, {"OPTIONS", MORVEX_METHOD_OPTIONS}};
  for (const auto& known : kMethods) {
    if (std::strcmp(method, known.name) == 0) return known.number;
  }
  return MORVEX_METHOD_OTHER;
}

MHD_Result CollectHeader(void* context, MHD_ValueKind, const char* name, const char* value) {
  // A missing value becomes an empty text, because Access takes the length of each value.
  static_cast<std::vector<MorvexHeader>*>(context)->push_back({name, value ? value : ""});
  return MHD_YES;
}

// Puts the query string together again from the parsed arguments: a=1 followed by a bare flag
// gives "a=1&flag".
MHD_Result CollectArgument(void* context, MHD_ValueKind, const char* name, const char* value) {
  std::string* query = static_cast<std::string*>(context);
  if (!query->empty()) query->push_back('&');
  query->append(name);
  if (value != nullptr) query->append("=").append(value);
  return MHD_YES;
}

const char* ReasonText(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return status >= 500 ? "Internal Server Error" : "Error";
  }
}

MHD_Result QueueText(MHD_Connection* connection, int status, const std::string& text, const char* type,
                     bool close) {
  // The daemon sends after this function has returned, when the caller's text may be gone, so it
  // has to take a copy.
  MHD_Response* response =
      MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
  if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
  // Gives up this function's reference; a queued response is held by the connection until it is
  // sent.
  MHD_destroy_response(response);
  return queued;
}

MHD_Result QueueError(MHD_Connection* connection, int status, bool close) {
  std::string text = std::to_string(status) + " " + ReasonText(status) + "\n";
  return QueueText(connection, status, text, "text/plain", close);
}

// A connection stays on one worker thread from its request to its answer,
// so each worker keeps the last exchange and the last answer buffer it
// finished with for its next request, and a steady stream of requests
// reuses their storage.
const size_t kKeptBytes = 64 * 1024;
thread_local std::unique_ptr<HttpHost::Exchange> t_spareExchange;
thread_local std::unique_ptr<std::string> t_spareOutput;

// Empties the slot, so a second request that overlaps on the same worker gets an exchange of its
// own.
HttpHost::Exchange* TakeExchange() {
  if (!t_spareExchange) return new HttpHost::Exchange;
  return t_spareExchange.release();
}

// Keeps at most one exchange for the thread. One whose body or output buffer grew beyond 64 KiB is
// deleted, so that a single large request does not tie up memory on the worker for good.
void KeepExchange(HttpHost::Exchange* exchange) {
  if (t_spareExchange || exchange->state.body.capacity() > kKeptBytes ||
      exchange->state.output.capacity() > kKeptBytes) {
    delete exchange;
    return;
  }
  exchange->Reset();
  t_spareExchange.reset(exchange);
}

// The daemon calls this when it is done with a response made in Answer; output is the string that
// Answer gave up there.
void FreeOutput(void* output) {
  std::string* text = static_cast<std::string*>(output);
  if (t_spareOutput || text->capacity() > kKeptBytes) {
    delete text;
    return;
  }
  text->clear();
  t_spareOutput.reset(text);
}

// The host argument is the this pointer passed to MHD_start_daemon. A zero from Access becomes
// MHD_NO, on which the daemon closes the connection.
MHD_Result OnAccess(void* host, MHD_Connection* connection, const char* url, const char* method,
                    const char* version, const char* upload, size_t* uploadSize, void** context) {
  return static_cast<HttpHost*>(host)->Access(connection, url, method, version, upload, uploadSize, context)
             ? MHD_YES
             : MHD_NO;
}

void OnCompleted(void* host, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
  static_cast<HttpHost*>(host)->Completed(context);
}

}  // namespace

// Both arguments are kept by reference and must outlive the host.
HttpHost::HttpHost(const HostConfig& config, const ModuleSet& modules) : config_(config), modules_(modules) {}

// Does nothing after an earlier Stop, which leaves daemon_ null.
HttpHost::~HttpHost() { Stop(0); }

bool HttpHost::Start(std::string* error) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(config_.port));
  // Takes dotted addresses only; a host name such as localhost is refused.
  if (inet_pton(AF_INET, config_.address.c_str(), &address.sin_addr) != 1) {
    *error = "not an IPv4 address: " + config_.address;
    return false;
  }
  // hardware_concurrency may return 0 when the number of cores is unknown, hence the minimum of
  // one.
  unsigned workers = config_.workers > 0 ? static_cast<unsigned>(config_.workers)
                                         : std::max(1u, std::thread::hardware_concurrency());
  // The inter-thread channel (MHD_USE_ITC) is what lets Stop quiesce a daemon that runs its own
  // threads.
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG;
  // Each connection reads its header section into a memory pool of this
  // size, which the daemon clears for every request: big enough for the
  // largest header section allowed, and no bigger.
  daemon_ = MHD_start_daemon(flags, static_cast<uint16_t>(config_.port), nullptr, nullptr, &OnAccess, this,
                             MHD_OPTION_SOCK_ADDR, &address,
                             MHD_OPTION_THREAD_POOL_SIZE, workers,
                             MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(kHeaderLimit + 8 * 1024),
                             MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,
                             MHD_OPTION_CONNECTION_LIMIT, 1024u,
                             MHD_OPTION_LISTEN_BACKLOG_SIZE, 511u,
                             MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, this,
                             MHD_OPTION_END);
  if (daemon_ == nullptr) {
    *error = "cannot listen on " + config_.address + ":" + std::to_string(config_.port);
    return false;
  }
  return true;
}

// The order matters: first no new connections, then stopping_ is raised, then the wait for running
// requests, and last the daemon's end. With stopping_ set before the wait reads the count, and
// Completed lowering the count before it reads stopping_, at least one side sees the other, so the
// last request is not missed.
void HttpHost::Stop(unsigned graceSeconds) {
  if (daemon_ == nullptr) return;
  MHD_socket listener = MHD_quiesce_daemon(daemon_);
  // After quiescing, the listening socket belongs to the caller and the daemon no longer closes
  // it.
  if (listener != MHD_INVALID_SOCKET) close(listener);
  stopping_ = true;
  {
    std::unique_lock<std::mutex> hold(lock_);
    // With a grace of 0 this checks the count and goes on without waiting.
    idle_.wait_for(hold, std::chrono::seconds(graceSeconds), [this] { return inFlight_ == 0; });
  }
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

int HttpHost::Access(MHD_Connection* connection, const char* url, const char* method, const char* version,
                     const char* upload, size_t* uploadSize, void** context) {
  Exchange* exchange = static_cast<Exchange*>(*context);
  if (exchange == nullptr) {
    // The header section is complete: decide before any body arrives.
    exchange = TakeExchange();
    *context = exchange;
    // Counted once for each exchange taken; Completed takes it back.
    ++inFlight_;
    exchange->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kIdleSeconds);
    MorvexRequest& request = exchange->request;
    // Must be set for each request, since Reset wipes the whole request structure.
    request.state = &exchange->state;
    request.methodNumber = MethodNumber(method);
    request.method = method;
    request.protocol = version;
    request.path = url;
    request.status = 200;
    exchange->headers.reserve(16);
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectHeader, &exchange->headers);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &CollectArgument, &exchange->query);
    // Taken only after all headers are collected, because a growing vector moves its storage.
    request.headersIn = exchange->headers.data();
    request.headersInCount = static_cast<int>(exchange->headers.size());
    request.query = exchange->query.empty() ? nullptr : exchange->query.c_str();

    // The daemon's connection memory bounds the header section roughly;
    // this is the exact limit.
    size_t headerBytes = std::strlen(method) + std::strlen(url) + std::strlen(version) + 4;
    for (const MorvexHeader& header : exchange->headers) {
      // The four extra bytes are the colon, the space and the line end; in the request line, two
      // spaces and the line end. "Host: x" counts 4 + 1 + 4 = 9.
      headerBytes += std::strlen(header.name) + std::strlen(header.value) + 4;
    }
    if (headerBytes > kHeaderLimit) {
      exchange->refusal = 431;
      return QueueError(connection, 431, true) == MHD_YES;
    }
    const std::string* name = config_.HandlerFor(url);
    // A path without a matching prefix and a handler name that no module registered both end as
    // 404.
    exchange->handler = name ? modules_.Find(*name) : nullptr;
    if (exchange->handler == nullptr) {
      exchange->refusal = 404;
      return QueueError(connection, 404, upload != nullptr) == MHD_YES;
    }
    const char* encoding = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    // "identity" means the body is sent as it is, so such a request goes on to the length check.
    if (encoding != nullptr && strcasecmp(encoding, "identity") != 0) {
      // The module decides about a chunked body before any of it is read.
      exchange->state.chunked = true;
      return Answer(connection, exchange) == MHD_YES;
    }
    // A length too large for the type comes back from strtoull as its maximum and is refused as
    // well. Exactly 4194304 bytes still pass.
    if (length != nullptr && std::strtoull(length, nullptr, 10) > kBodyLimit) {
      exchange->refusal = 413;
      return QueueError(connection, 413, true) == MHD_YES;
    }
    // No answer is queued yet, so the daemon reads on and calls again with the body, or without
    // data if there is none.
    return 1;
  }
  if (*uploadSize > 0) {
    if (exchange->refusal == 0 && !exchange->answered) {
      // The daemon takes no answer while a body is arriving: a body over
      // the limit (Content-Length was checked, so only a body the daemon
      // miscounted) or one that trickles in past the read time, keeping the
      // connection from going idle, ends the connection.
      if (exchange->state.body.size() + *uploadSize > kBodyLimit ||
          std::chrono::steady_clock::now() > exchange->deadline) {
        exchange->refusal = 400;
        return 0;
      }
      exchange->state.body.append(upload, *uploadSize);
    }
    *uploadSize = 0;
    // The zero tells the daemon that the bytes were taken, also when they were dropped after a
    // refusal or an early answer; otherwise it would offer them again.
    return 1;
  }
  // The response was queued in an earlier call, and a request gets just one.
  if (exchange->refusal != 0 || exchange->answered) return 1;
  return Answer(connection, exchange) == MHD_YES;
}

// Runs the handler once and turns its outcome into a queued response: an error page if it declined
// or failed, otherwise the output it left in the exchange's state.
int HttpHost::Answer(MHD_Connection* connection, Exchange* exchange) {
  exchange->answered = true;
  // Modules get their per-thread set-up before a handler of theirs first runs on this worker.
  modules_.EnterThread();
  MorvexRequest& request = exchange->request;
  MorvexRequestState& state = exchange->state;
  int result = exchange->handler(&request);
  // After a chunked request the connection is closed, since its unread body could not be told from
  // the next request.
  if (result == MORVEX_DECLINED) return QueueError(connection, 404, state.chunked);
  if (result != MORVEX_OK) {
    // A result such as 403 is sent as the status; one outside 400 to 599 becomes 500.
    return QueueError(connection, result >= 400 && result <= 599 ? result : 500, state.chunked);
  }
  // Once the header counts as sent, a later change to request.status has no effect.
  int status = state.headerSent ? state.sentStatus : request.status;
  if (status < 100 || status > 599) status = 500;
  // The answer's buffer goes to the daemon; the exchange takes an empty one
  // with room from an earlier answer.
  std::string* output = t_spareOutput ? t_spareOutput.release() : new std::string;
  // Swapping hands over the text without copying it, and the response can outlive the exchange's
  // use of its own buffer.
  output->swap(state.output);
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
      output->size(), output->data(), &FreeOutput, output);
  if (response == nullptr) {
    // Without a response there is no one to call FreeOutput, so the buffer is freed here.
    delete output;
    return MHD_NO;
  }
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, state.contentType.c_str());
  for (const auto& header : state.headers) {
    MHD_add_response_header(response, header.first.c_str(), header.second.c_str());
  }
  if (state.chunked) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
  MHD_destroy_response(response);
  return queued;
}

// Gives the exchange back before lowering the count, so a count of zero means that no exchange is
// still in use. A null context means Access never took one for this request.
void HttpHost::Completed(void** context) {
  Exchange* exchange = static_cast<Exchange*>(*context);
  if (exchange == nullptr) return;
  *context = nullptr;
  KeepExchange(exchange);
  if (--inFlight_ == 0 && stopping_) {
    // Taking the lock keeps the notification from falling between Stop's check of the count and
    // its going to sleep.
    std::lock_guard<std::mutex> hold(lock_);
    idle_.notify_all();
  }
}

// Connection handling of vela_server: deadline-bounded reads and writes and
// the transport record callbacks.
#include "transport/server/ServerConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/ServeRequest.h"
#include "engine/core/TransportStream.h"
#include "engine/log/AccessLog.h"
#include "transport/server/HttpResponseHead.h"

namespace {

typedef std::chrono::steady_clock Clock;

const char kDefaultType[] = "text/xml; charset=utf-8";
const char kSessionId[] = "somesessionid";
// However steadily a client reads, one answer may take it no longer.
const int kMaxAnswerMs = 60000;
const size_t kFlushBytes = 1024 * 1024;

void Report(const char* message) {
  std::printf("%s\n", message);
  std::fflush(stdout);
}

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

class Connection {
 public:
  Connection(int fd, const ServerOptions& options) : fd_(fd), options_(options) {}

  void Serve();

  // Transport record callbacks.
  static int32_t SendText(const VelaChar* text, const void* handle);
  static int32_t ReadBody(VelaChar* buffer, int32_t size, int32_t* length, const void* handle);
  static int32_t SendHeaders(const TransportStream* stream);
  static int32_t Aux(const TransportStream*) { return 0; }

 private:
  bool ReadRequest(HttpRequestReader* reader);
  void Answer(const HttpRequest& request);
  void SendHead(int status, const char* type, const std::string& extra = std::string());
  void SendError(int status, const std::string& extra = std::string());
  // Output is gathered: the engine writes many small texts (a WSDL file in
  // 63-byte pieces). An answer that fits the gathering buffer goes out
  // whole with a Content-Length; a larger one is streamed and ends with
  // the connection.
  void Write(const char* data, size_t size);
  // Sends the head (when not yet sent) and what was gathered; `final` when
  // the answer is complete.
  void Flush(bool final);
  bool SendAll(const char* data, size_t size);
  void LingeringClose(int drainMs);

  int fd_;
  const ServerOptions& options_;
  const TransportStream* stream_ = nullptr;
  std::string body_;
  size_t bodyOffset_ = 0;
  bool headSent_ = false;
  bool broken_ = false;
  bool writing_ = false;
  bool headWritten_ = false;
  int status_ = 200;
  std::string type_;
  std::string extra_;
  std::string out_;
  int drainMs_ = 0;  // how long to take input after answering
  uint64_t sentBytes_ = 0;
  std::string method_;  // of the request read, for the access log
  std::string path_;
  Clock::time_point writeDeadline_;
};

Connection* Of(const void* handle) { return const_cast<Connection*>(static_cast<const Connection*>(handle)); }

void Connection::Write(const char* data, size_t size) {
  if (broken_) return;
  out_.append(data, size);
  if (out_.size() >= kFlushBytes) Flush(false);
}

void Connection::Flush(bool final) {
  if (!headSent_) return;
  if (!headWritten_) {
    std::string extra = final ? "Content-Length: " + std::to_string(out_.size()) + "\r\n" : std::string();
    std::string head = BuildResponseHead(status_, type_, std::time(nullptr), extra + extra_);
    headWritten_ = true;
    out_.insert(0, head);
  }
  SendAll(out_.data(), out_.size());
  out_.clear();
}

bool Connection::SendAll(const char* data, size_t size) {
  if (!writing_) {
    writing_ = true;
    writeDeadline_ = Clock::now() + std::chrono::milliseconds(kMaxAnswerMs);
  }
  while (size > 0 && !broken_) {
    ssize_t sent = send(fd_, data, size, MSG_NOSIGNAL);
    if (sent > 0) {
      sentBytes_ += static_cast<uint64_t>(sent);
      data += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait = {fd_, POLLOUT, 0};
      int timeout = RemainingMs(writeDeadline_);
      if (timeout > options_.writeTimeoutMs) timeout = options_.writeTimeoutMs;
      int ready = timeout > 0 ? poll(&wait, 1, timeout) : 0;
      if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
    }
    // Peer gone or not taking output in time: drop the rest of the answer.
    broken_ = true;
    Report("send() failed");
  }
  return !broken_;
}

void Connection::SendHead(int status, const char* type, const std::string& extra) {
  if (headSent_) return;
  headSent_ = true;
  status_ = status > 0 ? status : 200;
  type_ = type ? type : kDefaultType;
  extra_ = extra;
}

void Connection::SendError(int status, const std::string& extra) {
  SendHead(status, "text/plain", extra);
  std::string text = std::to_string(status) + " " + HttpReasonPhrase(status) + "\n";
  Write(text.data(), text.size());
}

int32_t Connection::SendText(const VelaChar* text, const void* handle) {
  Connection* connection = Of(handle);
  if (!connection || !text) return 0;
  if (!connection->headSent_) {
    // The engine writes its head first; should it not, the answer still
    // goes out as a well-formed response.
    const TransportStream* stream = connection->stream_;
    connection->SendHead(stream ? stream->responseStatus : 200, stream ? stream->responseType : nullptr);
  }
  connection->Write(text, std::strlen(text));
  return 0;
}

int32_t Connection::ReadBody(VelaChar* buffer, int32_t size, int32_t* length, const void* handle) {
  Connection* connection = Of(handle);
  if (!length) return 0;
  *length = 0;
  if (!connection || !buffer || size <= 0) return 0;
  size_t left = connection->body_.size() - connection->bodyOffset_;
  size_t count = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
  std::memcpy(buffer, connection->body_.data() + connection->bodyOffset_, count);
  connection->bodyOffset_ += count;
  *length = static_cast<int32_t>(count);
  return 0;
}

int32_t Connection::SendHeaders(const TransportStream* stream) {
  if (!stream) return 0;
  Connection* connection = Of(stream->outputHandle);
  if (connection) connection->SendHead(stream->responseStatus, stream->responseType);
  return 0;
}

// False when the connection is to be closed without an answer.
bool Connection::ReadRequest(HttpRequestReader* reader) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.readTimeoutMs);
  std::vector<char> chunk(64 * 1024);
  bool received = false;
  bool continueSent = false;
  while (reader->GetState() == HttpRequestReader::NeedMore) {
    pollfd wait = {fd_, POLLIN, 0};
    int ready = poll(&wait, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      if (!received) return false;
      SendError(408);
      return false;
    }
    ssize_t count = recv(fd_, chunk.data(), chunk.size(), 0);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      Report("recv() failed");
      return false;
    }
    if (count == 0) {
      if (received) SendError(400);
      return false;
    }
    received = true;
    reader->Feed(chunk.data(), static_cast<size_t>(count));
    if (!continueSent && reader->GetState() == HttpRequestReader::NeedMore &&
        reader->HeaderComplete() && reader->ExpectsContinue()) {
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      continueSent = true;
      if (!SendAll(kContinue, sizeof kContinue - 1)) return false;
    }
  }
  if (reader->GetState() == HttpRequestReader::Failed) {
    // The rest of a refused request may still be on its way.
    drainMs_ = 500;
    SendError(reader->GetErrorStatus());
    return false;
  }
  return true;
}

void Connection::Answer(const HttpRequest& request) {
  std::vector<HeaderPair> headers;
  headers.reserve(request.headers.size() + 1);
  for (const auto& header : request.headers)
    headers.push_back(HeaderPair{header.first.c_str(), header.second.c_str()});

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
  stream.inputHandle = this;
  stream.outputHandle = this;
  stream.sessionId = kSessionId;
  stream.protocol = PROTOCOL_HTTP;
  stream.sendText = &Connection::SendText;
  stream.readBody = &Connection::ReadBody;
  stream.sendHeaders = &Connection::SendHeaders;
  stream.auxCallback = &Connection::Aux;
  stream.responseStatus = 200;
  stream.responseType = kDefaultType;

  body_ = request.body;
  bodyOffset_ = 0;
  stream_ = &stream;
  method_ = request.method;
  path_ = request.path;
  ResetRequestFacts();
  try {
    ServeRequest(&stream);
  } catch (...) {
    // Nothing of a failed request may take the server down, and half an
    // answer must not pass for a whole one.
    if (!headWritten_) {
      out_.clear();
      headSent_ = false;
    }
  }
  stream_ = nullptr;
  if (headSent_) return;
  if (stream.method == REQUEST_OTHER)
    SendError(405, "Allow: GET, POST\r\n");
  else
    SendError(500);
}

void Connection::LingeringClose(int drainMs) {
  // Let the client read the answer before the socket goes: stop writing,
  // then take what it still sends for a short, bounded while (unread input
  // at close would reset the connection and could destroy the answer).
  shutdown(fd_, SHUT_WR);
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(drainMs);
  char sink[4096];
  size_t drained = 0;
  while (drained < (1u << 20)) {
    pollfd wait = {fd_, POLLIN, 0};
    int ready = poll(&wait, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t count = recv(fd_, sink, sizeof sink, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    drained += static_cast<size_t>(count);
  }
  close(fd_);
}

std::string PeerOf(int fd) {
  sockaddr_storage address;
  socklen_t size = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::string();
  char host[INET6_ADDRSTRLEN] = "";
  int port = 0;
  if (address.ss_family == AF_INET) {
    const sockaddr_in* in4 = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &in4->sin_addr, host, sizeof host);
    port = ntohs(in4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const sockaddr_in6* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    port = ntohs(in6->sin6_port);
  }
  return std::string(host) + ":" + std::to_string(port);
}

void Connection::Serve() {
  Clock::time_point started = Clock::now();
  int flags = fcntl(fd_, F_GETFL, 0);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  try {
    HttpRequestReader reader(options_.limits);
    if (ReadRequest(&reader)) Answer(reader.GetRequest());
  } catch (...) {
    if (!headSent_) SendError(500);
  }
  Flush(true);
  if (headSent_) {
    AccessRecord record;
    record.peer = PeerOf(fd_);
    record.method = method_;
    record.path = path_;
    record.status = status_;
    record.bytes = sentBytes_;
    record.microseconds = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count());
    // A request refused before it reached the engine has no engine facts.
    if (method_.empty()) ResetRequestFacts();
    WriteAccessRecord(record);
  }
  LingeringClose(drainMs_);
}

}  // namespace

void ServeConnection(int fd, const ServerOptions& options) {
  Connection connection(fd, options);
  connection.Serve();
}

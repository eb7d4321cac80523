// The per-connection state machine of vela_server.
#include "transport/server/Connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/log/AccessLog.h"
#include "engine/log/Diagnostics.h"
#include "transport/server/EngineExchange.h"

namespace {

// One readiness event reads at most this much, so that a fast sender
// does not hold the loop.
const size_t kReadPerEvent = 256 * 1024;
// How long a closing connection takes further input after an unreadable
// request, so that the client sees the answer instead of a reset.
const int kRefusedDrainMs = 500;
const int kClosingDrainMs = 1000;
const size_t kKeptOutput = 64 * 1024;

void Report(const char* message) {
  std::printf("%s\n", message);
  std::fflush(stdout);
}

Clock::time_point After(Clock::time_point from, int ms) { return from + std::chrono::milliseconds(ms); }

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

}  // namespace

Connection::Connection(int fd, const ServerOptions& options, Clock::time_point now)
    : fd_(fd), options_(options), reader_(options.limits), idleSince_(now), lastWrite_(now) {}

Connection::~Connection() { close(fd_); }

void Connection::OnReadable(Clock::time_point now) {
  static char chunk[64 * 1024];
  size_t taken = 0;
  while (WantsRead() && taken < kReadPerEvent) {
    ssize_t count = recv(fd_, chunk, sizeof chunk, 0);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      phase_ = Done;  // reset by the peer
      return;
    }
    if (count == 0) {
      if (phase_ == Draining) {
        phase_ = Done;
      } else if (requestStarted_) {
        // Gone half way through a request: it can still read why.
        Refuse(400, now);
      } else {
        phase_ = Done;
      }
      return;
    }
    taken += static_cast<size_t>(count);
    if (phase_ == Draining) {
      if (taken >= (1u << 20)) phase_ = Done;
      continue;
    }
    Take(chunk, static_cast<size_t>(count), now);
  }
}

void Connection::Take(const char* data, size_t size, Clock::time_point now) {
  if (!requestStarted_) {
    requestStarted_ = true;
    requestStart_ = now;
  }
  HttpRequestReader::State state = reader_.Feed(data, size);
  if (state == HttpRequestReader::Failed) {
    Refuse(reader_.GetErrorStatus(), now);
  } else if (state == HttpRequestReader::Complete) {
    phase_ = Ready;
  } else if (!continueSent_ && reader_.HeaderComplete() && reader_.ExpectsContinue()) {
    static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
    continueSent_ = true;
    out_.append(kContinue, sizeof kContinue - 1);
    Send(now);
  }
}

void Connection::Refuse(int status, Clock::time_point now) {
  drainMs_ = kRefusedDrainMs;
  closeAfter_ = true;
  rest_.clear();
  size_t before = out_.size();
  AnswerError(status, false, &out_);
  // Refused before the engine saw it: no engine facts.
  ResetRequestFacts();
  Log(reader_.HeaderComplete() ? reader_.GetRequest() : HttpRequest(), status, out_.size() - before, now);
  phase_ = Writing;
  Send(now);
}

void Connection::Serve(Clock::time_point now) {
  if (phase_ != Ready) return;
  ++served_;
  bool keep = !stopping_ && served_ < options_.maxRequests && reader_.KeepAlive();
  closeAfter_ = !keep;
  if (keep && !noDelay_) {
    // Answers that follow one another (pipelined requests) must not wait
    // for the acknowledgement of the previous one.
    int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    noDelay_ = true;
  }
  ResetRequestFacts();
  size_t before = out_.size();
  size_t start = before;
  answerIntoEmpty_ = before == 0;
  // The answer goes out as soon as it is whole, while the engine winds down.
  int status = AnswerRequest(reader_.GetRequest(), keep, &out_, &start, &Connection::SendEarly, this);
  PlaceAnswer(start);
  // The engine's facts for this request are this thread's until the next.
  Log(reader_.GetRequest(), status, out_.size() - start, now);
  if (keep) {
    std::string more = reader_.TakeRest();
    if (!more.empty()) rest_.insert(0, more);
  } else {
    rest_.clear();
  }
  reader_.Reset();
  requestStarted_ = false;
  continueSent_ = false;
  phase_ = Writing;
  lastWrite_ = now;
  Send(now);
}

bool Connection::Push(int flags) {
  while (sent_ < out_.size()) {
    ssize_t count = send(fd_, out_.data() + sent_, out_.size() - sent_, flags);
    if (count > 0) {
      sent_ += static_cast<size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

void Connection::PlaceAnswer(size_t start) {
  // Into empty output the answer may begin past room left for its head;
  // once placed, sent_ moves on by itself.
  if (!answerIntoEmpty_) return;
  answerIntoEmpty_ = false;
  sent_ = start;
}

void Connection::SendEarly(void* context, size_t start) {
  Connection* self = static_cast<Connection*>(context);
  self->PlaceAnswer(start);
  // A failure shows again, and is dealt with, when the answer is sent on.
  if (!self->closeAfter_) {
    self->Push(MSG_NOSIGNAL);
  } else if (self->Push(MSG_NOSIGNAL | MSG_MORE) && !self->WantsWrite()) {
    // The last answer, whole: the FIN goes with its final segment now
    // rather than at the close.
    shutdown(self->fd_, SHUT_WR);
  }
}

void Connection::Send(Clock::time_point now) {
  // The last answer of a connection is held back until the write side is
  // shut (early, or at the close), so that its final segment carries the
  // FIN: one packet and one wake-up of the client fewer.
  size_t was = sent_;
  if (!Push(closeAfter_ ? MSG_NOSIGNAL | MSG_MORE : MSG_NOSIGNAL)) {
    Report("send() failed");
    phase_ = Done;
    return;
  }
  if (sent_ != was) lastWrite_ = now;
  if (sent_ < out_.size()) return;
  out_.clear();
  if (out_.capacity() > kKeptOutput) out_.shrink_to_fit();
  sent_ = 0;
  if (phase_ == Writing) AfterAnswer(now);
}

void Connection::OnWritable(Clock::time_point now) {
  if (WantsWrite()) Send(now);
}

void Connection::AfterAnswer(Clock::time_point now) {
  if (closeAfter_ || stopping_) {
    BeginClose(now);
    return;
  }
  phase_ = Reading;
  idleSince_ = now;
  if (!rest_.empty()) {
    std::string more;
    more.swap(rest_);
    Take(more.data(), more.size(), now);
  }
}

void Connection::BeginClose(Clock::time_point now) {
  // With nothing more from the client in sight the socket can simply go;
  // otherwise stop writing and take its input for a bounded while, since
  // unread input at close resets the connection and may destroy the answer.
  int pending = 0;
  if (drainMs_ == 0 && ioctl(fd_, FIONREAD, &pending) == 0 && pending == 0) {
    phase_ = Done;
    return;
  }
  shutdown(fd_, SHUT_WR);
  phase_ = Draining;
  drainUntil_ = After(now, drainMs_ > 0 ? drainMs_ : kClosingDrainMs);
}

void Connection::Log(const HttpRequest& request, int status, size_t bytes, Clock::time_point now) {
  if (!LogFolderOpen()) return;
  if (peer_.empty()) peer_ = PeerOf(fd_);
  AccessRecord record;
  record.peer = peer_;
  record.method = request.method;
  record.path = request.path;
  record.status = status;
  record.bytes = bytes;
  // From the request's first byte to its answer made.
  Clock::time_point start = requestStarted_ ? requestStart_ : now;
  record.microseconds = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
  WriteAccessRecord(record);
}

void Connection::OnHangUp() { phase_ = Done; }

void Connection::Stop(Clock::time_point now) {
  stopping_ = true;
  if (phase_ == Reading || phase_ == Ready) BeginClose(now);
}

Clock::time_point Connection::NextDeadline() const {
  Clock::time_point far = Clock::time_point::max();
  Clock::time_point next = far;
  if (WantsWrite()) next = After(lastWrite_, options_.writeTimeoutMs);
  if (phase_ == Reading) {
    Clock::time_point read = requestStarted_ ? After(requestStart_, options_.readTimeoutMs)
                                             : After(idleSince_, options_.idleTimeoutMs);
    if (read < next) next = read;
  }
  if (phase_ == Draining && drainUntil_ < next) next = drainUntil_;
  return next;
}

void Connection::OnTick(Clock::time_point now) {
  if (phase_ == Done || phase_ == Ready) return;
  if (WantsWrite() && now >= After(lastWrite_, options_.writeTimeoutMs)) {
    // The client takes none of its answer: drop it.
    Report("send() failed");
    phase_ = Done;
    return;
  }
  if (phase_ == Draining && now >= drainUntil_) {
    phase_ = Done;
  } else if (phase_ == Reading) {
    if (requestStarted_ && now >= After(requestStart_, options_.readTimeoutMs)) {
      Refuse(408, now);
    } else if (!requestStarted_ && now >= After(idleSince_, options_.idleTimeoutMs)) {
      phase_ = Done;
    }
  }
}

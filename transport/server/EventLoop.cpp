// epoll loop of vela_server: accepting, readiness, time-outs, turns.
#include "transport/server/EventLoop.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "transport/server/EngineExchange.h"

namespace {

const int kTickMs = 50;
const int kStopFlushMs = 2000;
const int kAcceptPauseMs = 100;

void Say(const char* message) {
  std::printf("%s\n", message);
  std::fflush(stdout);
}

// Name printed after "accept() failed"; null for errors without one.
const char* AcceptErrorName(int error) {
  switch (error) {
    case EINTR: return "EINTR";
    case EFAULT: return "EFAULT";
    case EINVAL: return "EINVAL";
    case EMFILE: return "EMFILE";
    case EWOULDBLOCK: return "EWOULDBLOCK";
    case EINPROGRESS: return "EINPROGRESS";
    case ENOTSOCK: return "ENOTSOCK";
    case EOPNOTSUPP: return "EOPNOTSUPP";
    case ENETDOWN: return "ENETDOWN";
    case ENOBUFS: return "ENOBUFS";
    default: return nullptr;
  }
}

int MsUntil(Clock::time_point when, Clock::time_point now) {
  if (when <= now) return 0;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count() + 1;
  return ms > 1000 ? 1000 : static_cast<int>(ms);
}

class EventLoop {
 public:
  EventLoop(int listener, const ServerOptions& options) : listener_(listener), options_(options) {}
  ~EventLoop() {
    connections_.clear();
    if (epoll_ >= 0) close(epoll_);
  }

  int Run(volatile const int* stop);

 private:
  struct Entry {
    std::unique_ptr<Connection> connection;
    uint32_t events = 0;
    bool registered = false;
    bool queued = false;
  };

  void Accept(Clock::time_point now);
  void Refuse(int fd);
  // Brings the epoll interest and the turn queue in line with the
  // connection's phase; closes it when done.
  void Update(int fd);
  void Tick(Clock::time_point now);
  void PauseAccepting(Clock::time_point now);
  void Flush(Clock::time_point now);

  int listener_;
  const ServerOptions& options_;
  int epoll_ = -1;
  bool accepting_ = true;
  Clock::time_point resumeAccept_;
  std::unordered_map<int, Entry> connections_;
  std::deque<int> turns_;  // connections with a whole request, in arrival order
};

int EventLoop::Run(volatile const int* stop) {
  // Accepting must never block the loop.
  int flags = fcntl(listener_, F_GETFL, 0);
  if (flags < 0 || fcntl(listener_, F_SETFL, flags | O_NONBLOCK) != 0) return 1;
  // Connections are taken as soon as they are made (no deferred accept):
  // taking one then overlaps with the client writing its request, which a
  // lone client waiting for its answer feels as latency.
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return 1;
  epoll_event event = {};
  event.events = EPOLLIN;
  event.data.fd = listener_;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event) != 0) return 1;

  std::vector<epoll_event> events(256);
  Clock::time_point lastTick = Clock::now();
  while (!*stop) {
    Clock::time_point now = Clock::now();
    int timeout = 0;
    if (turns_.empty()) {
      Clock::time_point next = lastTick + std::chrono::milliseconds(kTickMs);
      if (!accepting_ && resumeAccept_ < next) next = resumeAccept_;
      timeout = MsUntil(next, now);
    }
    int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
    if (count < 0 && errno != EINTR) return 1;
    now = Clock::now();
    for (int i = 0; i < count; ++i) {
      int fd = events[i].data.fd;
      uint32_t ready = events[i].events;
      if (fd == listener_) {
        Accept(now);
        continue;
      }
      auto found = connections_.find(fd);
      if (found == connections_.end()) continue;
      Connection* connection = found->second.connection.get();
      if ((ready & (EPOLLERR | EPOLLHUP)) && !connection->WantsRead()) {
        connection->OnHangUp();
      } else {
        if (ready & EPOLLOUT) connection->OnWritable(now);
        if (ready & (EPOLLIN | EPOLLERR | EPOLLHUP)) connection->OnReadable(now);
      }
      Update(fd);
    }
    // One turn in the engine for every connection that was waiting.
    size_t waiting = turns_.size();
    for (size_t i = 0; i < waiting && !*stop; ++i) {
      int fd = turns_.front();
      turns_.pop_front();
      auto found = connections_.find(fd);
      if (found == connections_.end()) continue;
      found->second.queued = false;
      found->second.connection->Serve(Clock::now());
      Update(fd);
    }
    now = Clock::now();
    if (!accepting_ && now >= resumeAccept_) {
      accepting_ = true;
      epoll_event resume = {};
      resume.events = EPOLLIN;
      resume.data.fd = listener_;
      epoll_ctl(epoll_, EPOLL_CTL_MOD, listener_, &resume);
    }
    if (now - lastTick >= std::chrono::milliseconds(kTickMs)) {
      lastTick = now;
      Tick(now);
    }
  }
  Flush(Clock::now());
  return 0;
}

void EventLoop::Accept(Clock::time_point now) {
  // One at a time: the listener stays readable while more wait, and a try
  // that finds none would cost a call per connection.
  if (!accepting_) return;
  int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED) return;
    Say("accept() failed");
    if (const char* name = AcceptErrorName(error)) Say(name);
    // Out of descriptors or buffers: the listener stays readable, so stop
    // looking at it for a moment instead of spinning.
    PauseAccepting(now);
    return;
  }
  if (connections_.size() >= static_cast<size_t>(options_.maxConnections)) {
    Refuse(fd);
    return;
  }
  Entry& entry = connections_[fd];
  entry.connection.reset(new Connection(fd, options_, now));
  entry.connection->OnReadable(now);
  Update(fd);
}

void EventLoop::Refuse(int fd) {
  // Too many open connections: say so and close; the open ones go on.
  std::string answer;
  AnswerError(503, false, &answer);
  ssize_t ignored = send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  (void)ignored;
  close(fd);
}

void EventLoop::PauseAccepting(Clock::time_point now) {
  accepting_ = false;
  resumeAccept_ = now + std::chrono::milliseconds(kAcceptPauseMs);
  epoll_event pause = {};
  pause.events = 0;
  pause.data.fd = listener_;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, listener_, &pause);
}

void EventLoop::Update(int fd) {
  auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  Entry& entry = found->second;
  Connection* connection = entry.connection.get();
  if (connection->GetPhase() == Connection::Done) {
    connections_.erase(found);  // closing the socket takes it out of the set
    return;
  }
  if (connection->GetPhase() == Connection::Ready && !entry.queued) {
    entry.queued = true;
    turns_.push_back(fd);
  }
  // A request read at once is served in this round; the set need only
  // know the connection if it is still open afterwards.
  if (!entry.registered && connection->GetPhase() == Connection::Ready) return;
  // Output waiting: only writability matters. Otherwise input is watched,
  // also while a whole request waits for its turn (that is served in the
  // same round), which saves two changes of interest per request.
  // Hang-ups and errors are reported whatever the interest.
  uint32_t wanted = connection->WantsWrite() ? EPOLLOUT : EPOLLIN;
  if (!entry.registered || wanted != entry.events) {
    epoll_event event = {};
    event.events = wanted;
    event.data.fd = fd;
    epoll_ctl(epoll_, entry.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event);
    entry.registered = true;
    entry.events = wanted;
  }
}

void EventLoop::Tick(Clock::time_point now) {
  std::vector<int> due;
  for (auto& item : connections_)
    if (item.second.connection->NextDeadline() <= now) due.push_back(item.first);
  for (int fd : due) {
    connections_[fd].connection->OnTick(now);
    Update(fd);
  }
}

void EventLoop::Flush(Clock::time_point now) {
  // Stopping: take no new connection or request; let the answers already
  // made go out for a short while, then close everything.
  epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
  std::vector<int> fds;
  for (auto& item : connections_) fds.push_back(item.first);
  for (int fd : fds) {
    connections_[fd].connection->Stop(now);
    Update(fd);
  }
  Clock::time_point until = now + std::chrono::milliseconds(kStopFlushMs);
  std::vector<epoll_event> events(256);
  while (!connections_.empty() && Clock::now() < until) {
    int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), kTickMs);
    now = Clock::now();
    for (int i = 0; i < count; ++i) {
      int fd = events[i].data.fd;
      auto found = connections_.find(fd);
      if (found == connections_.end()) continue;
      Connection* connection = found->second.connection.get();
      if (events[i].events & EPOLLOUT) connection->OnWritable(now);
      if (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP)) connection->OnReadable(now);
      if ((events[i].events & (EPOLLERR | EPOLLHUP)) && !connection->WantsRead()) connection->OnHangUp();
      Update(fd);
    }
    Tick(now);
  }
  connections_.clear();
}

}  // namespace

int RunEventLoop(int listener, const ServerOptions& options, volatile const int* stop) {
  EventLoop loop(listener, options);
  return loop.Run(stop);
}

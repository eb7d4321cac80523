// One client connection of vela_server, driven by the event loop: reads
// without blocking until a request is whole, waits for its turn in the
// engine, writes the answer as the client takes it, and keeps the
// connection for the next request or closes it. Owns the socket.
#ifndef VELA_SERVER_CONNECTION_H
#define VELA_SERVER_CONNECTION_H

#include <chrono>
#include <string>

#include "transport/server/HttpRequestReader.h"

typedef std::chrono::steady_clock Clock;

struct ServerOptions {
  HttpLimits limits;
  int readTimeoutMs = 10000;   // a request must be whole this long after its first byte
  int idleTimeoutMs = 15000;   // a kept connection may wait this long for its next request
  int writeTimeoutMs = 10000;  // a client that takes none of its answer this long is dropped
  int maxRequests = 1000;      // requests on one connection
  int maxConnections = 1024;   // open at once; beyond it new ones are refused
};

class Connection {
 public:
  enum Phase {
    Reading,   // taking the request (or waiting idle for the next one)
    Ready,     // a whole request waits for the engine
    Writing,   // an answer is going out
    Draining,  // answered and closing: taking what the client still sends
    Done,      // to be closed
  };

  Connection(int fd, const ServerOptions& options, Clock::time_point now);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int Fd() const { return fd_; }
  Phase GetPhase() const { return phase_; }
  bool WantsRead() const { return phase_ == Reading || phase_ == Draining; }
  bool WantsWrite() const { return sent_ < out_.size(); }

  void OnReadable(Clock::time_point now);
  void OnWritable(Clock::time_point now);
  // The peer reset or hung up.
  void OnHangUp();
  // Runs the waiting request through the engine (phase Ready).
  void Serve(Clock::time_point now);
  // Applies the time-outs.
  void OnTick(Clock::time_point now);
  // The server stops: no further request is taken.
  void Stop(Clock::time_point now);
  // When the next time-out of this connection falls due.
  Clock::time_point NextDeadline() const;

 private:
  void Take(const char* data, size_t size, Clock::time_point now);
  void Refuse(int status, Clock::time_point now);
  // Sends what the client takes now; false when the connection broke.
  bool Push(int flags);
  void Send(Clock::time_point now);
  // Sends an answer the engine has finished, before it winds down.
  static void SendEarly(void* context, size_t start);
  // Where the answer being made begins in out_, told once it is known.
  void PlaceAnswer(size_t start);
  // The answer has gone out: next request or close.
  void AfterAnswer(Clock::time_point now);
  void BeginClose(Clock::time_point now);
  // One access.log line for an answer of `bytes` with `status`.
  void Log(const HttpRequest& request, int status, size_t bytes, Clock::time_point now);

  int fd_;
  const ServerOptions& options_;
  Phase phase_ = Reading;
  HttpRequestReader reader_;
  bool requestStarted_ = false;
  bool continueSent_ = false;
  bool closeAfter_ = false;
  bool stopping_ = false;
  bool noDelay_ = false;
  int served_ = 0;
  int drainMs_ = 0;
  std::string peer_;  // the client's address, once the access log asked for it
  std::string rest_;  // bytes of pipelined requests not yet read
  std::string out_;
  size_t sent_ = 0;
  bool answerIntoEmpty_ = false;  // the answer being made began an empty out_ and is not placed yet
  Clock::time_point requestStart_;
  Clock::time_point idleSince_;
  Clock::time_point lastWrite_;
  Clock::time_point drainUntil_;
};

#endif

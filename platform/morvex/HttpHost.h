// The HTTP side of morvexd: a libmicrohttpd daemon on a pool of worker
// threads that reads each request whole (header section at most 64 KiB,
// Content-Length body at most 4 MiB and whole within 10 s of the header
// section; the connection is closed otherwise, or after 10 s without
// progress),
// hands it to the content handler its path maps to, and
// answers with what the handler produced. Connections are kept alive.
#ifndef MORVEX_HTTPHOST_H
#define MORVEX_HTTPHOST_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/morvex/HostConfig.h"
#include "platform/morvex/ModuleSet.h"

struct MHD_Daemon;
struct MHD_Connection;

class HttpHost {
 public:
  static constexpr size_t kHeaderLimit = 64 * 1024;
  static constexpr size_t kBodyLimit = 4 * 1024 * 1024;
  static constexpr unsigned kIdleSeconds = 10;

  HttpHost(const HostConfig& config, const ModuleSet& modules);
  ~HttpHost();
  HttpHost(const HttpHost&) = delete;
  HttpHost& operator=(const HttpHost&) = delete;

  // Starts listening and serving; false with `*error`.
  bool Start(std::string* error);
  // Stops accepting, lets requests in progress finish (up to `graceSeconds`),
  // then closes every connection.
  void Stop(unsigned graceSeconds);

  // libmicrohttpd callbacks.
  struct Exchange;
  int Access(MHD_Connection* connection, const char* url, const char* method, const char* version,
             const char* upload, size_t* uploadSize, void** context);
  void Completed(void** context);

 private:
  int Answer(MHD_Connection* connection, Exchange* exchange);

  const HostConfig& config_;
  const ModuleSet& modules_;
  MHD_Daemon* daemon_ = nullptr;
  // Requests in progress; counted without the lock, which only the wait
  // for the last of them at a stop takes.
  std::atomic<int> inFlight_{0};
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::condition_variable idle_;
};

#endif

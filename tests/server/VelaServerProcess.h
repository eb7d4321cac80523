// Runs vela_server for a test: a free 127.0.0.1 port, a VELA_HOME of its own
// that is also the working folder, a short read time-out; stopped by pid.
#ifndef VELA_TESTS_SERVER_VELASERVERPROCESS_H
#define VELA_TESTS_SERVER_VELASERVERPROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/deploy/TempFolder.h"
#include "tests/support/LoopbackClient.h"

class VelaServerProcess {
 public:
  // Writes velacpp.conf and `descriptor` as server.wsdd into the home, and
  // WSDL files from `wsdls` (name, text) into Vela/wsdls; then starts.
  // `maxConnections` 0 keeps the server's own bound.
  VelaServerProcess(const std::string& descriptor,
                    const std::vector<std::pair<std::string, std::string>>& wsdls, int readTimeoutMs,
                    int maxConnections = 0);
  ~VelaServerProcess();
  VelaServerProcess(const VelaServerProcess&) = delete;
  VelaServerProcess& operator=(const VelaServerProcess&) = delete;

  int Port() const { return port_; }
  // True while the process runs and accepts connections.
  bool Alive() const;
  // Sends `signal` and waits for the process to end; its exit status (-1
  // when it had to be killed).
  int Stop(int signal);

 private:
  TempFolder home_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// One request on a fresh connection; the whole answer.
std::string Exchange(int port, const std::string& request, int limitMs = 5000);
// One whole answer from the connection: its head and Content-Length bytes
// of body, or what came until the peer closed or `limitMs` passed.
std::string ReadAnswer(int fd, int limitMs = 5000);
// Reads answers off `fd` until `count` are whole (or time runs out).
std::vector<std::string> ReadAnswers(int fd, size_t count, int limitMs = 10000);
// The status code of an HTTP answer, 0 when there is none.
int StatusOf(const std::string& answer);

// Runs vela_server with `args` (no server is left running); its exit status
// and standard output.
int RunServerCommand(const std::vector<std::string>& args, std::string* output);

#endif

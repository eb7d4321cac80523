// Test fixture support: runs vela_server on a free 127.0.0.1 port with a
// VELA_HOME of its own (configuration, descriptor, users file), bounded in
// time, and talks HTTP to it.
#ifndef VELA_TESTS_ENGINE_SERVERPROCESS_H
#define VELA_TESTS_ENGINE_SERVERPROCESS_H

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct HttpReply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

class ServerProcess {
 public:
  // Writes velacpp.conf and server.wsdd (and the users file when given)
  // into a new temporary home, "@HOME@" in the descriptor standing for it,
  // and starts the server; Running() tells
  // whether it accepts connections.
  ServerProcess(const std::string& descriptor, const std::string& users = std::string());
  ~ServerProcess();  // stops the server (by its pid) and removes the home
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool Running() const { return port_ != 0; }
  int Port() const { return port_; }
  const std::string& Home() const { return home_; }

  // One request on its own connection; status 0 when no answer came.
  HttpReply Post(const std::string& path, const std::string& body,
                 const std::map<std::string, std::string>& headers) const;

 private:
  std::string home_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Reads a whole file ("" when it does not exist).
std::string ReadFileText(const std::string& path);

// Runs a program (found on PATH) with these arguments for at most `seconds`
// and returns what it printed on standard output.
std::string RunProgram(const std::vector<std::string>& arguments, int seconds);

#endif

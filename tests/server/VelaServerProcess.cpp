// Test support for starting and talking to vela_server.
#include "VelaServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/ListenerOwner.h"
#include "tests/support/WaitForChild.h"

namespace {

// Starts the server binary as a child process on a loopback port, talks raw HTTP to it, and runs
// it once to collect its output. The home folder is filled before the fork, because the child
// works in it from the start. Callers must check Port() after construction: 0 means that no server
// came up. Answers are cut out of the byte stream by WholeAnswer, which ReadAnswers calls on what
// it has buffered; ReadAnswer and Exchange build on that.
typedef std::chrono::steady_clock Clock;

}  // namespace

VelaServerProcess::VelaServerProcess(const std::string& descriptor,
                                     const std::vector<std::pair<std::string, std::string>>& wsdls,
                                     int readTimeoutMs, int maxConnections) {
  home_.Write("velacpp.conf", "WSDDFILEPATH:server.wsdd\n");
  home_.Write("server.wsdd", descriptor);
  mkdir((home_.Path() + "/Vela").c_str(), 0755);
  mkdir((home_.Path() + "/Vela/wsdls").c_str(), 0755);
  for (const auto& wsdl : wsdls) home_.Write("Vela/wsdls/" + wsdl.first + ".wsdl", wsdl.second);

  for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
    int port = FreeLoopbackPort();
    std::string portText = std::to_string(port);
    std::string timeout = std::to_string(readTimeoutMs);
    pid_t pid = fork();
    if (pid == 0) {
      // _exit ends the child without running the test program's exit handlers or writing out its
      // copied stdio buffers.
      if (chdir(home_.Path().c_str()) != 0) _exit(127);
      setenv("VELA_HOME", home_.Path().c_str(), 1);
      setenv("VELA_READ_TIMEOUT_MS", timeout.c_str(), 1);
      setenv("VELA_IDLE_TIMEOUT_MS", timeout.c_str(), 1);
      if (maxConnections > 0) setenv("VELA_MAX_CONNECTIONS", std::to_string(maxConnections).c_str(), 1);
      int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
      execl(VELA_SERVER_PATH, VELA_SERVER_PATH, portText.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) break;
    pid_ = pid;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;  // could not listen: try another port
        break;
      }
      // Another test's server may have taken the port first: ours has it
      // only once it holds the listener itself.
      if (HoldsListener(pid_, port)) {
        port_ = port;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running but not listening after ten seconds: the child is killed and reaped before the
    // next try, so none is left behind.
    if (port_ == 0 && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
}

VelaServerProcess::~VelaServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    WaitForChild(pid_, 5000);
  }
}

int VelaServerProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = WaitForChild(pid_, 5000);
  // Forgetting the pid keeps the destructor and a second Stop from signalling a process that has
  // already been waited for.
  pid_ = -1;
  return status;
}

bool VelaServerProcess::Alive() const {
  if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) != 0) return false;
  int fd = ConnectTo(port_);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::string Exchange(int port, const std::string& request, int limitMs) {
  int fd = ConnectTo(port);
  if (fd < 0) return std::string();
  SendAll(fd, request);
  std::string answer = ReadAnswer(fd, limitMs);
  close(fd);
  return answer;
}

namespace {

// Length of the first whole answer in `text`, 0 while it is incomplete.
size_t WholeAnswer(const std::string& text) {
  size_t end = text.find("\r\n\r\n");
  if (end == std::string::npos) return 0;
  size_t at = text.find("Content-Length: ");
  // A Content-Length behind the end of the head belongs to a body or a later answer. Without the
  // field the answer never counts as whole, and ReadAnswers returns it once the peer closes or
  // time is up.
  if (at == std::string::npos || at > end) return 0;
  size_t length = std::strtoul(text.c_str() + at + 16, nullptr, 10);
  // With the empty line found at 40 and a length of 5, the answer takes 40 + 4 + 5 = 49 bytes.
  size_t whole = end + 4 + length;
  return text.size() >= whole ? whole : 0;
}

}  // namespace

std::vector<std::string> ReadAnswers(int fd, size_t count, int limitMs) {
  std::vector<std::string> answers;
  std::string pending;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  char buffer[65536];
  while (answers.size() < count) {
    size_t whole;
    // One receive can bring several answers, so the buffer is emptied of whole ones before waiting
    // for more.
    while (answers.size() < count && (whole = WholeAnswer(pending)) != 0) {
      answers.push_back(pending.substr(0, whole));
      pending.erase(0, whole);
    }
    if (answers.size() == count) break;
    // Waits for what is left of the overall deadline, so a peer sending in small pieces cannot
    // stretch limitMs.
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0) break;
    pollfd wait = {fd, POLLIN, 0};
    if (poll(&wait, 1, left) <= 0) break;
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    pending.append(buffer, static_cast<size_t>(got));
  }
  // What arrived of an unfinished answer is handed over too, so the last entry may be partial.
  if (answers.size() < count && !pending.empty()) answers.push_back(pending);
  return answers;
}

std::string ReadAnswer(int fd, int limitMs) {
  std::vector<std::string> answers = ReadAnswers(fd, 1, limitMs);
  return answers.empty() ? std::string() : answers[0];
}

int StatusOf(const std::string& answer) {
  if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.substr(9, 3).c_str());
}

int RunServerCommand(const std::vector<std::string>& args, std::string* output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    unsetenv("VELA_HOME");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VELA_SERVER_PATH));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VELA_SERVER_PATH, argv.data());
    _exit(127);
  }
  // The parent must drop its write end, or read would never report the end of the output after the
  // child exits.
  close(pipeFds[1]);
  output->clear();
  char buffer[4096];
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    pollfd wait = {pipeFds[0], POLLIN, 0};
    // The 200 ms wait lets the deadline be checked even while the child prints nothing.
    if (poll(&wait, 1, 200) > 0) {
      ssize_t count = read(pipeFds[0], buffer, sizeof buffer);
      if (count <= 0) break;
      output->append(buffer, static_cast<size_t>(count));
    } else if (Clock::now() > deadline) {
      break;
    }
  }
  close(pipeFds[0]);
  return WaitForChild(pid, 1000);
}

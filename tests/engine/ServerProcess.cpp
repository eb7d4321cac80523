// Starting, talking to and stopping a vela_server for a test.
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/ListenerOwner.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/WaitForChild.h"

// Gives each test server a throwaway home under /tmp. The constructor fills that home, spawns the
// server under `timeout` and polls until that process owns the chosen port; only then does port_
// become nonzero, so a failure at an earlier step shows as Running() being false rather than as an
// exception. Post opens a fresh connection per request and hands the raw bytes to ParseReply. The
// destructor relies on pid_ and home_ alone, so it also cleans up after a start that got only part
// of the way.
extern char** environ;

namespace {

// The server stops by itself after this long even if a test never ends.
const char kServerLifetime[] = "300";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Leaves status at 0 unless the header block is complete and starts with "HTTP/1.1 ". Those 9
// characters are skipped, and atoi stops at the next space: "HTTP/1.1 200 OK" gives 200.
HttpReply ParseReply(const std::string& raw) {
  HttpReply reply;
  size_t end = raw.find("\r\n\r\n");
  if (end == std::string::npos || raw.compare(0, 9, "HTTP/1.1 ") != 0) return reply;
  reply.status = std::atoi(raw.c_str() + 9);
  std::istringstream head(raw.substr(0, end));
  std::string line;
  std::getline(head, line);
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t value = line.find_first_not_of(' ', colon + 1);
    // A repeated header keeps its last value, and one with nothing but spaces after the colon is
    // stored as "".
    reply.headers[Lower(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
  }
  reply.body = raw.substr(end + 4);
  return reply;
}

}  // namespace

std::string ReadFileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

ServerProcess::ServerProcess(const std::string& descriptor, const std::string& users) {
  char pattern[] = "/tmp/vela_engine_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  home_ = pattern;
  std::string text = descriptor;
  // The search resumes where the path was just inserted; this ends because the generated path
  // never contains "@HOME@".
  for (size_t at = text.find("@HOME@"); at != std::string::npos; at = text.find("@HOME@", at)) {
    text.replace(at, 6, home_);
  }
  std::ofstream(home_ + "/server.wsdd") << text;
  std::ofstream conf(home_ + "/velacpp.conf");
  conf << "WSDDFILEPATH:" << home_ << "/server.wsdd\n";
  if (!users.empty()) {
    std::ofstream(home_ + "/users") << users;
    conf << "VELAUSERSFILE:" << home_ << "/users\n";
  }
  // Flushes the configuration to disk before the server is spawned to read it.
  conf.close();

  int port = FreeLoopbackPort();
  std::string portText = std::to_string(port);
  std::string homeVariable = "VELA_HOME=" + home_;
  std::vector<char*> environment;
  // Drops an inherited VELA_HOME so that the child sees just the one added below. The vector only
  // borrows its strings, so homeVariable must outlive the spawn.
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "VELA_HOME=", 10) != 0) environment.push_back(*e);
  }
  environment.push_back(&homeVariable[0]);
  environment.push_back(nullptr);
  std::string log = home_ + "/server.log";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open of descriptor 1, so that standard error lands in the same log.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  // The server's current directory is its home, for relative WSDL paths.
  posix_spawn_file_actions_addchdir_np(&files, home_.c_str());
  const char* argv[] = {"timeout", kServerLifetime, VELA_SERVER_PATH, portText.c_str(), nullptr};
  int spawned = posix_spawnp(&pid_, "timeout", &files, nullptr, const_cast<char* const*>(argv), environment.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    pid_ = -1;
    return;
  }
  // If the deadline passes, port_ stays 0 but pid_ is kept, so the destructor still stops the
  // process.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    // Another test's server may have taken the port first: ours has it
    // only once it (under `timeout`) holds the listener itself.
    if (HoldsListener(pid_, port)) {
      port_ = port;
      return;
    }
    // The child has exited and is now reaped; clearing pid_ keeps the destructor from signalling a
    // pid the system may have reused.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);  // timeout passes it on to the server
    WaitForChild(pid_, 5000);
  }
  if (!home_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
}

HttpReply ServerProcess::Post(const std::string& path, const std::string& body,
                              const std::map<std::string, std::string>& headers) const {
  int fd = ConnectTo(port_);
  if (fd < 0) return HttpReply();
  std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  for (const auto& header : headers) request += header.first + ": " + header.second + "\r\n";
  request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  SendAll(fd, request);
  std::string raw = ReadUntilClosed(fd, 30000);
  close(fd);
  return ParseReply(raw);
}

std::string RunProgram(const std::vector<std::string>& arguments, int seconds) {
  std::vector<std::string> words = {"timeout", std::to_string(seconds)};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Taken only once words is complete, since growing it could move the strings these pointers
  // refer to.
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return std::string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  posix_spawn_file_actions_addclose(&files, out[0]);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, "timeout", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  // While the parent held this write end open, the read loop below would never see end of file.
  close(out[1]);
  std::string text;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    // Reaped only after the output is drained; waiting first could hang on a child blocked on a
    // full pipe.
    waitpid(pid, nullptr, 0);
  }
  close(out[0]);
  return text;
}

// Operator messages: standard error, error.log, and the log files' upkeep.
#include "engine/log/Diagnostics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "engine/log/LogFiles.h"

namespace {

// Collects operator messages and writes them, like the access lines, to the open log files. One
// shared State holds the descriptors, the folder and the messages already told, and its lock
// guards their use. ReportProblem and ReportNotice go through Emit, which writes to standard error
// even with no folder open; OpenLogFolder swaps in the descriptors that later writes use. The lock
// is not recursive, so code holding it must not call the reporting functions.
struct State {
  std::mutex lock;
  std::set<std::string> told;
  std::vector<std::string> lines;
  std::string folder;
  int errorFd = -1;
  int accessFd = -1;
};

State& TheState() {
  static State* state = new State;  // lives until the process ends
  return *state;
}

// One line: line ends and other control characters become blanks.
std::string OneLine(const std::string& text) {
  // "a", a line end, "b" and another line end become "a b". The unsigned cast keeps UTF-8 bytes,
  // negative where char is signed, from counting as control characters.
  std::string line = text;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    // Gives up quietly, since reporting a failed log write would lead back here.
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

// Caller holds the lock.
void Emit(State& state, const std::string& text) {
  std::string line = OneLine(text);
  // The test hook keeps the first lines only; a long-running server with
  // many reloads must not grow without bound.
  if (state.lines.size() < 1000) state.lines.push_back(line);
  WriteAll(2, "vela: " + line + "\n");
  if (state.errorFd >= 0) WriteAll(state.errorFd, LogTimestamp(LogNowMicros()) + " " + line + "\n");
}

int OpenForAppend(const std::string& path, std::string* error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
  if (fd < 0) *error = std::strerror(errno);
  return fd;
}

}  // namespace

void ReportProblem(const std::string& where, const std::string& reason) {
  State& state = TheState();
  std::lock_guard<std::mutex> hold(state.lock);
  std::string text = where.empty() ? reason : where + ": " + reason;
  // insert() refuses a text already told, so reloads do not repeat the same problem; notices have
  // no such check.
  if (!state.told.insert(text).second) return;
  Emit(state, text);
}

void ReportNotice(const std::string& text) {
  State& state = TheState();
  std::lock_guard<std::mutex> hold(state.lock);
  Emit(state, text);
}

bool OpenLogFolder(const std::string& folder) {
  State& state = TheState();
  {
    // This scope ends before the error paths below, because ReportProblem takes the same lock.
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.folder.empty() && state.folder == folder) return true;
  }
  if (folder.empty()) return false;
  std::string error;
  if (mkdir(folder.c_str(), 0750) != 0 && errno != EEXIST) {
    ReportProblem(folder, std::string("cannot create the log folder: ") + std::strerror(errno));
    return false;
  }
  int errorFd = OpenForAppend(folder + "/error.log", &error);
  if (errorFd < 0) {
    ReportProblem(folder + "/error.log", "cannot open for appending: " + error);
    return false;
  }
  int accessFd = OpenForAppend(folder + "/access.log", &error);
  if (accessFd < 0) {
    close(errorFd);
    ReportProblem(folder + "/access.log", "cannot open for appending: " + error);
    return false;
  }
  // Both files are open by now, so a failure above leaves the former log folder in use.
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.errorFd >= 0) close(state.errorFd);
  if (state.accessFd >= 0) close(state.accessFd);
  state.errorFd = errorFd;
  state.accessFd = accessFd;
  state.folder = folder;
  return true;
}

std::string LogFolder() {
  State& state = TheState();
  std::lock_guard<std::mutex> hold(state.lock);
  return state.folder;
}

std::vector<std::string> ReportedLines() {
  State& state = TheState();
  std::lock_guard<std::mutex> hold(state.lock);
  return state.lines;
}

std::string LogSafeText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string safe;
  safe.reserve(text.size());
  // "a b%" becomes "a%20b%25". Escaping the percent sign itself keeps the result reversible; bytes
  // from 0x80 up pass unchanged.
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '%' || c == '\\') {
      safe += '%';
      safe += kHex[c >> 4];
      safe += kHex[c & 15];
    } else {
      safe += static_cast<char>(c);
    }
  }
  return safe;
}

void AppendAccessLine(const std::string& line) {
  State& state = TheState();
  // Holding the lock during the write keeps lines of different threads apart and stops
  // OpenLogFolder from closing the descriptor midway.
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.accessFd >= 0) WriteAll(state.accessFd, line + "\n");
}

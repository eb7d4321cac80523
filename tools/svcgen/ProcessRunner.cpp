// posix_spawnp and waitpid.
#include "tools/svcgen/ProcessRunner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

// Starts a program with the caller's environment and streams, waits for it and sorts the outcome
// into start error, exit status or signal.
extern char** environ;

ProcessResult RunProgram(const std::vector<std::string>& argv) {
  ProcessResult result;
  if (argv.empty()) {
    result.error = "no program";
    return result;
  }
  std::vector<char*> args;
  // args only borrows argv's strings; the cast is for the parameter type, as posix_spawnp does not
  // modify them.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // Returns the error number itself rather than setting errno.
  int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (err != 0) {
    result.error = std::string("cannot run ") + argv[0] + ": " + std::strerror(err);
    return result;
  }
  result.started = true;
  int status = 0;
  // A signal handled in this process can interrupt the wait, so EINTR tries again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = std::string("cannot wait for ") + argv[0] + ": " + std::strerror(errno);
      return result;
    }
  }
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

std::string CommandText(const std::vector<std::string>& argv) {
  std::string text;
  for (const std::string& arg : argv) {
    if (!text.empty()) text += ' ';
    text += arg;
  }
  return text;
}

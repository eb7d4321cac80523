// Reaping a child process within a time limit.
#include "tests/support/WaitForChild.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

// Polls with WNOHANG every 10 ms because waitpid has no timeout of its own; after the kill, a
// blocking waitpid collects the child so that no zombie remains.
int WaitForChild(pid_t pid, int limitMs) {
  typedef std::chrono::steady_clock Clock;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs an external program (the compiler, the linker) from an argument
// vector, never through a shell, and waits for it.
#ifndef VELA_SVCGEN_PROCESSRUNNER_H
#define VELA_SVCGEN_PROCESSRUNNER_H

#include <string>
#include <vector>

struct ProcessResult {
  bool started = false;  // false: the program could not be run (see error)
  int exitStatus = -1;   // the program's status; -1 when it died of a signal
  int signal = 0;
  std::string error;
  bool Succeeded() const { return started && exitStatus == 0; }
};

// argv[0] is looked up in PATH. Standard streams are inherited.
ProcessResult RunProgram(const std::vector<std::string>& argv);

// The words of a command as the console shows them.
std::string CommandText(const std::vector<std::string>& argv);

#endif

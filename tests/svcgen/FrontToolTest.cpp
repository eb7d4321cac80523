// Runs svcgen_front as a child process: the scanner's fatal failures end the
// program with status 1 or 2, and the model dump shows what was parsed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDirectory.h"

// Checks the exit status, standard output and standard error of svcgen_front against exact
// expected text. Each test writes small headers into its own scratch directory and passes their
// paths to RunFront, which redirects the child's output into two files there, waits for it to end
// and reads them back. A separate process is needed because a fatal scanner failure would
// otherwise end the test program itself.
extern char** environ;

namespace {

struct ChildRun {
  // Stays -1 when the child could not be started or was ended by a signal, so it cannot be
  // mistaken for an exit status, which is 0 to 255.
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ChildRun RunFront(const ScratchDirectory& dir, const std::vector<std::string>& args) {
  ChildRun run;
  const std::string outPath = dir.Path() + "/stdout.txt";
  const std::string errPath = dir.Path() + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Files take any amount of output, whereas a pipe left unread until the child ends could fill up
  // and block it. O_TRUNC drops the output of an earlier run in the same directory.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words = {SVCGEN_FRONT_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings inside words, so words must not grow or change from here
  // until the spawn. argv has to end with a null pointer.
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, SVCGEN_FRONT_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << SVCGEN_FRONT_PROGRAM;
    return run;
  }
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  run.out = ReadAll(outPath);
  run.err = ReadAll(errPath);
  return run;
}

TEST(FrontTool, DumpsTheModelOfTheExampleHeader) {
  ScratchDirectory dir;
  const std::string header = dir.Write(
      "calc.h",
      "using namespace std;\n"
      "class Point { public: int x; float y; string label; };\n"
      "class Calc { public: Calc(); virtual ~Calc(); int add(int a, int b); "
      "Point* move(Point* p, int dx); string echo(string s); private: int counter; };\n");
  const ChildRun run = RunFront(dir, {"--dump-model", "/SCalc", header});
  EXPECT_EQ(run.status, 0) << run.err;
  // The "Ignoring" lines stand for the constructor, the destructor and the private counter, none
  // of which shows up in the model below them. The number before a quoted type goes with that
  // type: 1 for int, 2 for float, 3 for string and 13 for the class Point, whose pointer uses add
  // a star. The header's path is echoed, so it is joined in at run time.
  EXPECT_EQ(run.out,
            "Ignoring constructor or destructor\n"
            "Ignoring constructor or destructor\n"
            "Ignoring variables in web service class : we dont wrap them :)\n"
            "Done\n"
            "header " + header + "\n"
            "bean Point\n"
            "  member 1 \"int\" x\n"
            "  member 2 \"float\" y\n"
            "  member 3 \"string\" label\n"
            "service Calc wrapper CalcWrapper\n"
            "  method add returns 1 \"int\"\n"
            "    parameter 1 \"int\" a\n"
            "    parameter 1 \"int\" b\n"
            "  method move returns 13 \"Point\" *\n"
            "    parameter 13 \"Point\" * p\n"
            "    parameter 1 \"int\" dx\n"
            "  method echo returns 3 \"string\"\n"
            "    parameter 3 \"string\" s\n"
            "namespace Calc http://vela.example.org/Calc\n"
            "namespace Point http://vela.example.org/Point\n");
}

TEST(FrontTool, ParseFailureAndUsage) {
  ScratchDirectory dir;
  // The same kind of type as Point above, but declared with struct, is rejected at its first word.
  // A parse failure gives status 3, distinct from the scanner's 1 and 2 and from 64 for wrong
  // usage.
  const ChildRun failed = RunFront(dir, {"--dump-model", dir.Write("s.h", "struct Point { int x; };\n")});
  EXPECT_EQ(failed.status, 3);
  EXPECT_EQ(failed.out, "parse error at line number: 1\tstruct\nFailed\n");
  EXPECT_EQ(RunFront(dir, {}).status, 64);
  // Here /S has no name attached, unlike /SCalc in the other tests; the next call lacks a mode.
  EXPECT_EQ(RunFront(dir, {"--dump-model", "/S", "h.h"}).status, 64);
  EXPECT_EQ(RunFront(dir, {"h.h"}).status, 64);
}

TEST(FrontTool, FatalScannerFailuresEndWithTheirStatus) {
  ScratchDirectory dir;
  dir.MakeDirectory("adir");
  // self.h includes itself until the nesting limit stops it. In guard.h the scanner finds
  // "include" inside CALC_include_H and takes the rest, _H, as a file name. adir is a directory,
  // so reading it fails, which gives status 2 and a message on standard error rather than standard
  // output.
  const struct {
    const char* name;
    const char* text;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"self.h", "#include \"self.h\"\n", 1, "Includes nested too deeply", ""},
      {"missing.h", "int a;\n#include \"nowhere.h\"\n", 1,
       "File included from \"nowhere.h\" is not found on path\n", ""},
      {"guard.h", "#ifndef CALC_include_H\n", 1, "File included from _H is not found on path\n", ""},
      {"unreadable.h", "#include \"adir\"\n", 2, "", "input in flex scanner failed\n"},
  };
  for (const auto& c : cases) {
    const std::string header = dir.Write(c.name, c.text);
    // Both modes must fail alike. With --tokens, missing.h can list the tokens of "int a;" before
    // its message, so only the end of the output, as long as the expected text, is compared.
    for (const char* mode : {"--dump-model", "--tokens"}) {
      const ChildRun run = RunFront(dir, {mode, "/SCalc", header});
      EXPECT_EQ(run.status, c.status) << c.name << ' ' << mode << '\n' << run.err;
      // Listing tokens shows those read before the failure.
      const std::string out = std::string(mode) == "--tokens" && run.out.size() > std::strlen(c.out)
                                  ? run.out.substr(run.out.size() - std::strlen(c.out))
                                  : run.out;
      EXPECT_EQ(out, c.out) << c.name << ' ' << mode;
      EXPECT_EQ(run.err, c.err) << c.name << ' ' << mode;
    }
  }
}

}  // namespace

// Runs svcgen as a child process in a work folder: a good header becomes a
// loadable library and its WSDL; every bad input ends with a message, a
// non-zero status and the work folder as it was.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDirectory.h"

// Builds a small static library with g++ and ar, runs the svcgen program on its header, and judges
// the run by exit status, printed text and the files left in the work folder. The fixture prepares
// a fresh scratch directory for each test, with the folder svcgen runs in kept apart from the
// libraries and the log. Child processes go through RunChild, which waits for the end and returns
// status and output together. Tests compare folder listings taken before and after a run, so files
// that a test needs must be written before the first listing.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  // Stays -1 when the child could not be started or was ended by a signal, so it cannot be
  // mistaken for an exit status of 0 or 1.
  int status = -1;
  std::string out;
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `argv` in `cwd` with standard output and error in one file outside it.
ChildRun RunChild(const std::vector<std::string>& words, const std::string& cwd, const std::string& outPath) {
  ChildRun run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added. Descriptor 1 has to be open
  // on the file before it is duplicated to 2; sharing one open file keeps both streams in the
  // order they were written, without overwriting each other.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // Only the child changes its folder; the test process stays where it is.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // argv needs writable character pointers, and they point into `copy`, which therefore has to
  // live until the spawn call returns.
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The program is looked up on PATH, so "g++" and "ar" need no folder. Passing environ hands over
  // variables set with setenv, which CompilerFromCxx depends on. Errors come back as the return
  // value, with 0 for success.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << words[0];
    return run;
  }
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  run.out = ReadAll(outPath);
  return run;
}

// Lists the top level only, so a subfolder counts as one name and changes inside it go unnoticed.
// A set makes the comparison independent of directory order.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Calc is the service in most tests, and Point is a bean passed and returned by pointer. The
// methods cover plain numbers, a class pointer and a string.
const char kHeader[] =
    "#include <string>\n"
    "using namespace std;\n"
    "class Point { public: int x; float y; string label; };\n"
    "class Calc {\n"
    "public:\n"
    "  Calc();\n"
    "  virtual ~Calc();\n"
    "  int add(int a, int b);\n"
    "  Point* move(Point* p, int dx);\n"
    "  string echo(string s);\n"
    "};\n";

const char kSource[] =
    "#include \"Calc.h\"\n"
    "Calc::Calc() {}\n"
    "Calc::~Calc() {}\n"
    "int Calc::add(int a, int b) { return a + b; }\n"
    "Point* Calc::move(Point* p, int dx) { p->x += dx; return p; }\n"
    "string Calc::echo(string s) { return s; }\n";

// A work folder with the service's header, include folder and static library.
class SvcgenTool : public ::testing::Test {
 protected:
  // Objects and archives are built in libs, outside the work folder, so they do not appear in its
  // listings. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    work_ = dir_.MakeDirectory("work");
    include_ = dir_.MakeDirectory("work/inc");
    libs_ = dir_.MakeDirectory("libs");
    dir_.Write("work/Calc.h", kHeader);
    dir_.Write("work/inc/extra.h", "class Extra { public: int e; };\n");
    const std::string source = dir_.Write("libs/Calc.cpp", kSource);
    // The object ends up inside a shared library, so it has to be position independent.
    ASSERT_EQ(0, RunChild({"g++", "-c", "-fPIC", "-I" + work_, source, "-o", libs_ + "/Calc.o"}, libs_, Log()).status);
    ASSERT_EQ(0, RunChild({"ar", "rcs", libs_ + "/libcalc.a", libs_ + "/Calc.o"}, libs_, Log()).status);
  }

  // One log serves all children of a test. It is truncated at each start, and RunChild reads it
  // before returning, so a ChildRun holds the output of its own run only.
  std::string Log() const { return dir_.Path() + "/out.txt"; }

  // Runs in the work folder, which is what lets relative arguments such as "/Iinc" and "Calc.h"
  // resolve.
  ChildRun Svcgen(std::vector<std::string> args) {
    args.insert(args.begin(), SVCGEN_PROGRAM);
    return RunChild(args, work_, Log());
  }

  // The header goes last because svcgen rejects arguments that follow it. "/ocalc" determines the
  // output names: libcalc.so and calc.wsdl.
  std::vector<std::string> Args(const std::string& header = "Calc.h", const std::string& cls = "/SCalc") {
    return {"/Iinc", "/L" + libs_, "/llibcalc.a", cls, "/ocalc", header};
  }

  ScratchDirectory dir_;
  std::string work_, include_, libs_;
};

TEST_F(SvcgenTool, BuildsALoadableLibraryAndItsWsdl) {
  const std::set<std::string> before = Listing(work_);
  const ChildRun run = Svcgen(Args());
  ASSERT_EQ(0, run.status) << run.out;
  for (const char* step :
       {"Checking for validity of the parameters ...Valid\n", "Checking web service header file ...Command :",
        "Zorbelprobe.cpp\nSuccess\n", "Generating Wrapper class declaration file ...Done\n",
        "Generating Wrapper class implimentation file ...Done\n", "Generating Export functions file ...Done\n",
        "Generating WSDL file for the service ...Done\n", "Compiling ...Done\nLinking ...Done\n",
        "Deleting temporary files ...Done\n"}) {
    // Each text is searched for separately, so this proves that the steps were reported but not in
    // which order.
    EXPECT_NE(std::string::npos, run.out.find(step)) << step << "\n" << run.out;
  }
  std::set<std::string> expected = before;
  expected.insert({"libcalc.so", "calc.wsdl"});
  // Requiring equal sets checks two things at once: both outputs exist, and no generated source or
  // other temporary file remains.
  EXPECT_EQ(expected, Listing(work_));

  // RTLD_NOW resolves functions while loading, so an undefined one fails here and not at a later
  // call.
  void* library = dlopen((work_ + "/libcalc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, library) << dlerror();
  EXPECT_NE(nullptr, dlsym(library, "GetClassInstance"));
  EXPECT_NE(nullptr, dlsym(library, "DestroyInstance"));
  // Only the exports leave the wrapper's own code.
  EXPECT_EQ(nullptr, dlsym(library, "Vela_Serialize_Point"));
  dlclose(library);
}

TEST_F(SvcgenTool, KeepsTheSourcesWithD) {
  std::vector<std::string> args = Args();
  // The switch is put in front so that the header stays the last argument.
  args.insert(args.begin(), "/D");
  const ChildRun run = Svcgen(args);
  ASSERT_EQ(0, run.status) << run.out;
  const std::set<std::string> listing = Listing(work_);
  for (const char* name : {"CalcWrapper.hpp", "CalcWrapper.cpp", "calc.cpp", "calc.wsdl", "libcalc.so"})
    EXPECT_EQ(1u, listing.count(name)) << name;
}

TEST_F(SvcgenTool, AbsoluteHeaderPath) {
  const ChildRun run = Svcgen(Args(work_ + "/Calc.h"));
  EXPECT_EQ(0, run.status) << run.out;
}

// Every type and shape the generator accepts builds into a library.
TEST_F(SvcgenTool, EveryAcceptedShapeBuilds) {
  // Outer holds a class by pointer and by value plus the scalar types and a string. The methods of
  // All add const references, values, a void result and results returned by pointer, value and
  // reference.
  const char header[] =
      "#include <string>\n"
      "using namespace std;\n"
      "class Inner { public: int n; };\n"
      "class Outer { public: Inner* pin; Inner in; char c; unsigned char uc; bool b; short s;\n"
      "  unsigned short us; long l; unsigned long ul; unsigned u; float f; double d; string t; };\n"
      "class All {\n"
      "public:\n"
      "  void reset();\n"
      "  Outer* wrap(Outer* o, const Inner& i, Inner v, const string& s, char c, bool b);\n"
      "  Inner make(unsigned long ul, short s, unsigned short us, long l, unsigned u, unsigned char uc);\n"
      "  const string& name();\n"
      "  bool flag(double d, float f);\n"
      "};\n";
  const char source[] =
      "#include \"All.h\"\n"
      "static string kName = \"all\";\n"
      "void All::reset() {}\n"
      "Outer* All::wrap(Outer* o, const Inner&, Inner, const string&, char, bool) { return o; }\n"
      "Inner All::make(unsigned long, short, unsigned short, long, unsigned, unsigned char) { return Inner(); }\n"
      "const string& All::name() { return kName; }\n"
      "bool All::flag(double d, float f) { return d > f; }\n";
  dir_.Write("work/All.h", header);
  const std::string cpp = dir_.Write("libs/All.cpp", source);
  ASSERT_EQ(0, RunChild({"g++", "-c", "-fPIC", "-I" + work_, cpp, "-o", libs_ + "/All.o"}, libs_, Log()).status);
  ASSERT_EQ(0, RunChild({"ar", "rcs", libs_ + "/liball.a", libs_ + "/All.o"}, libs_, Log()).status);
  // The library is given as "/lall" here, the short form of liball.a, while the other tests pass
  // the full file name.
  const ChildRun run = Svcgen({"/Iinc", "/L" + libs_, "/lall", "/SAll", "/oall", "All.h"});
  EXPECT_EQ(0, run.status) << run.out;
  void* library = dlopen((work_ + "/liball.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, library) << dlerror();
  dlclose(library);
}

// Each failure: a message, status 1, and no file added to the work folder.
TEST_F(SvcgenTool, BadInputsLeaveNothingBehind) {
  dir_.Write("work/broken.h", "#error this header is broken\nclass Calc { public: int add(int a, int b); };\n");
  dir_.Write("work/struct.h", "struct Point { int x; };\nclass Calc { public: int f(); };\n");
  dir_.Write("work/longlong.h", "class Calc {\npublic:\n  long long f(int a);\n};\n");
  dir_.Write("work/unknown.h", "class Calc { public: int f(Unknown u); };\n");
  dir_.Write("work/noctor.h", "class Calc { public: Calc(int seed); int add(int a, int b); };\n");
  dir_.Write("work/unimplemented.h", "class Calc { public: int missing(int a); };\n");
  // The cases fail at successively later stages. The header noctor.h compiles by itself, but
  // declaring Calc(int) leaves the class without a default constructor, and the error appears in
  // the generated code. The header unimplemented.h gets past the compiler too and fails at
  // linking, because libcalc.a has no Calc::missing.
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"does not compile", Args("broken.h"), "Checking web service header file ..."},
      {"does not parse", Args("struct.h"), "parse error at line number: 1\tstruct"},
      {"no service class", Args("Calc.h", "/SCalculator"), "No web service class found\nFailed\n"},
      {"unknown type", Args("longlong.h"), "Unknown type at line 3: \"long long\" of the return of f"},
      {"undefined class", Args("unknown.h"), "error"},
      {"missing include folder", {"/Inope", "/L" + libs_, "/llibcalc.a", "/SCalc", "/ocalc", "Calc.h"},
       "include folder nope does not exist"},
      {"missing header", Args("nope.h"), "header nope.h does not exist"},
      {"generated code does not compile", Args("noctor.h"), "Failed\nthe compiler failed (exit status 1)"},
      {"unresolved symbol", Args("unimplemented.h"), "Failed\nthe linker failed (exit status 1)"},
      {"library not found", {"/Iinc", "/L" + libs_, "/lnolib.a", "/SCalc", "/ocalc", "Calc.h"},
       "Failed\nthe linker failed (exit status 1)"},
  };
  // Taken after the bad headers have been written, so they belong to the expected state. The same
  // listing is compared after every case, which also shows that no case left files for the next
  // one.
  const std::set<std::string> before = Listing(work_);
  for (const auto& c : cases) {
    const ChildRun run = Svcgen(c.args);
    EXPECT_EQ(1, run.status) << c.name << "\n" << run.out;
    EXPECT_NE(std::string::npos, run.out.find(c.message)) << c.name << "\n" << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Failed")) << c.name << "\n" << run.out;
    EXPECT_EQ(before, Listing(work_)) << c.name;
  }
}

// The compiler comes from $CXX (words split at blanks, no shell).
TEST_F(SvcgenTool, CompilerFromCxx) {
  const std::set<std::string> before = Listing(work_);
  setenv("CXX", "no-such-compiler-here", 1);
  const ChildRun missing = Svcgen(Args());
  // This listing has to be taken before the second run, which succeeds and adds its outputs to the
  // same folder.
  const std::set<std::string> after = Listing(work_);
  // Two words, with env starting g++: this works only if the value is split at the blank.
  setenv("CXX", "env g++", 1);
  const ChildRun wrapped = Svcgen(Args());
  // The variable belongs to the whole test process, so it is removed before anything is checked
  // and later tests do not inherit it.
  unsetenv("CXX");
  EXPECT_EQ(1, missing.status) << missing.out;
  EXPECT_NE(std::string::npos, missing.out.find("Failed\ncannot run no-such-compiler-here: ")) << missing.out;
  EXPECT_EQ(before, after);
  EXPECT_EQ(0, wrapped.status) << wrapped.out;
  EXPECT_NE(std::string::npos, wrapped.out.find("Command :env g++ -iquote ")) << wrapped.out;
}

TEST_F(SvcgenTool, UsageForBadArguments) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* extra;
  } cases[] = {
      {"nothing", {}, ""},
      {"header not last", {"Calc.h", "/ocalc"}, "too many parameters Calc.h\n\n"},
      {"no /L", {"/Iinc", "/llibcalc.a", "/SCalc", "/ocalc", "Calc.h"}, ""},
      {"no /l", {"/Iinc", "/L.", "/SCalc", "/ocalc", "Calc.h"}, ""},
      {"empty /o", {"/Iinc", "/L.", "/llibcalc.a", "/SCalc", "/o", "Calc.h"}, ""},
      {"unknown letter", {"/Iinc", "/L.", "/llibcalc.a", "/SCalc", "/ocalc", "/Xy", "Calc.h"}, ""},
  };
  for (const auto& c : cases) {
    const ChildRun run = Svcgen(c.args);
    EXPECT_EQ(1, run.status) << c.name;
    // Position 0 means that the output begins with the extra line, if there is one, directly
    // followed by the usage text. The spelling has to match what the program prints.
    EXPECT_EQ(0u, run.out.find(std::string(c.extra) + "Generates the depoyable web services")) << c.name << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\t/o<output file (service name)>\n")) << c.name;
  }
}

}  // namespace

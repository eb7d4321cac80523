// svcgen: turns the header of a service class and the library that
// implements it into a deployable service library lib«S».so and its WSDL.
//
//   svcgen /I<dir>... /L<dir>... /l<lib>... [/D] /S<class> /o<service> <header>
//
// Every step prints its progress line. All work happens in a scratch folder
// inside the working directory; only a run that succeeds moves its results
// (lib«S».so, «S».wsdl and, with /D, the generated sources) out of it, so a
// failed run leaves nothing behind. Exit status: 0 success, 1 failure (2 for
// an input read error of the scanner).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/svcgen/HeaderParser.h"
#include "tools/svcgen/ModelCheck.h"
#include "tools/svcgen/NamespaceHost.h"
#include "tools/svcgen/ProcessRunner.h"
#include "tools/svcgen/ServiceHeaderReader.h"
#include "tools/svcgen/WrapperWriter.h"
#include "tools/svcgen/WsdlWriter.h"

#ifndef VELA_BUILD_INCLUDE_DIR
#define VELA_BUILD_INCLUDE_DIR ""
#endif

namespace {

// Exit status of usage errors and of every failed step but one: a failing header scanner passes
// its own status through Steps.
constexpr int kFailed = 1;

// The three lists keep the order of the command line, which becomes the order of the -I, -L and
// library arguments. The single values are overwritten when an option is repeated, so the last one
// counts.
struct Options {
  std::vector<std::string> includeDirs;
  std::vector<std::string> libraryDirs;
  std::vector<std::string> libraries;
  bool keepSources = false;
  std::string className;
  std::string serviceName;
  std::string header;
};

// Prints to standard output and returns the failure status, so that main can return the call
// directly.
int Usage() {
  std::cout << "Generates the depoyable web services for Vela C++ using webservice's header file(s) and the "
               "static libraries\n"
            << "Usage: svcgen \n"
            << "\t/I<path to include directory>\n"
            << "\t/L<path to web service static library directory\n"
            << "\t/l<web service static library file>\n"
            << "\t/D<do not delete intermediate source files>\n"
            << "\t/S<web service class name>\n"
            << "\t/o<output file (service name)>\n"
            << "\t<web service header file>\n"
            << "\n"
            << "Make sure the C++ compiler named by $CXX (default g++) is on the PATH\n"
            << "Vela Wrapper Class Generator (http://vela.example.org/)\n";
  return kFailed;
}

// stat follows symbolic links, so a link to a regular file counts. Every stat error, a missing
// permission included, reads as "not a file".
bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// false: show the usage.
bool ParseArguments(int argc, char** argv, Options& options) {
  if (argc < 2) return false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool last = i == argc - 1;
    // The last argument is the header, also an absolute path (which starts
    // with "/" like an option) when it names a file.
    const bool option = !arg.empty() && (arg[0] == '/' || arg[0] == '-') && !(last && IsFile(arg));
    // A plain word is accepted only in last place, as the header; anywhere else it ends the parse.
    if (!option) {
      if (last) {
        options.header = arg;
        continue;
      }
      std::cout << "too many parameters " << arg << "\n\n";
      return false;
    }
    // A lone "/" or "-" has no option letter, and arg[1] below needs one.
    if (arg.size() < 2) return false;
    const char letter = arg[1];
    const std::string value = arg.substr(2);
    // Handled before the check for an empty value because it takes none; text after the D is
    // ignored.
    if (letter == 'D') {
      options.keepSources = true;
      continue;
    }
    // The value is joined to its letter: "/Iinc" gives 'I' and "inc", while "/I inc" arrives as
    // two arguments and is refused here for its empty value.
    if (value.empty()) return false;
    switch (letter) {
      case 'I': options.includeDirs.push_back(value); break;
      case 'L': options.libraryDirs.push_back(value); break;
      case 'l': options.libraries.push_back(value); break;
      case 'S': options.className = value; break;
      case 'o': options.serviceName = value; break;
      default: return false;
    }
  }
  // One of each is required, /D excepted. This also catches a command line that ends in an option,
  // since the header is then still empty.
  return !options.serviceName.empty() && !options.header.empty() && !options.className.empty() &&
         !options.includeDirs.empty() && !options.libraryDirs.empty() && !options.libraries.empty();
}

// The engine's public headers: beside an installed svcgen (prefix/bin and
// prefix/include), else those of the build tree svcgen was built in.
std::string EngineIncludeDirectory() {
  std::vector<char> buffer(4096);
  // readlink does not terminate its result, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n > 0) {
    std::string exe(buffer.data(), static_cast<std::size_t>(n));
    const std::string::size_type slash = exe.rfind('/');
    if (slash != std::string::npos) {
      // For /opt/v/bin/svcgen this gives /opt/v/bin/../include.
      const std::string include = exe.substr(0, slash) + "/../include";
      // Looking for one known engine header keeps an unrelated include folder beside the program
      // from being taken.
      if (IsFile(include + "/vela/common/WrapperClassHandler.h")) return include;
    }
  }
  return VELA_BUILD_INCLUDE_DIR;
}

// Splits $CXX at white space, so "ccache g++ -m64" gives three separate arguments. Quotes have no
// special meaning: a compiler path with a space in it comes apart.
std::vector<std::string> CompilerWords() {
  const char* cxx = std::getenv("CXX");
  std::vector<std::string> words;
  std::istringstream in(cxx && *cxx ? cxx : "g++");
  for (std::string word; in >> word;) words.push_back(word);
  // Reached when $CXX is set but holds nothing except blanks; callers rely on at least one word,
  // the program to run.
  if (words.empty()) words.push_back("g++");
  return words;
}

std::string WorkingDirectory() {
  std::vector<char> buffer(4096);
  // ERANGE means the path did not fit: the buffer grows from 4096 to 8192 and so on. After another
  // error the relative "." stands in.
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Removes a folder and the plain files in it.
void RemoveFolder(const std::string& folder, const std::vector<std::string>& names) {
  // Failures are ignored on purpose: a name may never have been created, or Keep may have moved it
  // out already. rmdir removes only an empty folder, so a file missing from names would keep the
  // folder alive.
  for (const std::string& name : names) std::remove((folder + "/" + name).c_str());
  rmdir(folder.c_str());
}

// One run of the generator. Steps sets cwd_, engineInclude_ and scratch_ in its first phase, and
// the helpers rely on them from then on; whatever is put into the scratch folder has to be entered
// in created_, or the clean-up misses it.
class Run {
 public:
  explicit Run(Options options) : o_(std::move(options)) {}

  int Execute() {
    // Steps returns from many places; cleaning up here covers them all. scratch_ is still empty if
    // the run failed before the folder was made.
    int status = Steps();
    if (!scratch_.empty()) RemoveFolder(scratch_, created_);
    return status;
  }

 private:
  // Completes an open progress line. Callers pass no reason when Generate, Keep or the model check
  // has reported it; after RunTool they return kFailed instead, because RunTool prints "Failed"
  // itself.
  int Fail(const std::string& reason = std::string()) {
    std::cout << "Failed\n";
    if (!reason.empty()) std::cout << reason << '\n';
    return kFailed;
  }

  std::string Path(const std::string& name) const { return scratch_ + "/" + name; }

  // Writes one generated file into the scratch folder.
  bool Generate(const std::string& name, const std::function<int(std::ostream&)>& write) {
    // Entered before the file is opened, so that a half-written file is removed too.
    created_.push_back(name);
    std::ofstream out(Path(name));
    if (!out) {
      std::cout << "cannot create " << name << '\n';
      return false;
    }
    try {
      if (write(out) != 0) return false;
    } catch (const std::exception&) {
      std::cout << "Exception occured\n";
      return false;
    }
    // Closing flushes the buffer, so a full disk shows in the stream state here; the destructor
    // would drop that error. The compiler also needs the complete file on disk.
    out.close();
    if (!out) {
      std::cout << "cannot write " << name << '\n';
      return false;
    }
    return true;
  }

  std::vector<std::string> CompilerCommand() const {
    std::vector<std::string> command = CompilerWords();
    // The generated sources lie in the scratch folder, so a quoted include with a path relative to
    // the working directory, such as the header argument, is found only through this entry.
    command.push_back("-iquote");
    command.push_back(cwd_);
    // Ahead of the user's folders, so that an engine header wins over one of the same name there.
    if (!engineInclude_.empty()) command.push_back("-I" + engineInclude_);
    for (const std::string& dir : o_.includeDirs) command.push_back("-I" + dir);
    return command;
  }

  bool RunTool(const std::vector<std::string>& command, const char* what) {
    const ProcessResult result = RunProgram(command);
    if (!result.started) {
      std::cout << "Failed\n" << result.error << '\n';
      return false;
    }
    if (result.exitStatus != 0) {
      std::cout << "Failed\n" << what << " failed (";
      // The signal is looked at only within the non-zero exitStatus branch, so a killed program
      // has to arrive with both set.
      if (result.signal)
        std::cout << "signal " << result.signal;
      else
        std::cout << "exit status " << result.exitStatus;
      std::cout << "): " << CommandText(command) << '\n';
      return false;
    }
    return true;
  }

  // Moves a result out of the scratch folder.
  bool Keep(const std::string& name) {
    // rename replaces an existing result of an earlier run. The scratch folder lies inside the
    // working directory, which keeps the move a plain rename with no copying.
    if (std::rename(Path(name).c_str(), (cwd_ + "/" + name).c_str()) != 0) {
      std::cout << "cannot move " << name << " to " << cwd_ << ": " << std::strerror(errno) << '\n';
      return false;
    }
    return true;
  }

  // Runs the phases in order and stops at the first failure. Each depends on the one before: the
  // model needs a header that compiles, the sources need the model, the library needs the sources.
  int Steps() {
    cwd_ = WorkingDirectory();
    engineInclude_ = EngineIncludeDirectory();

    std::cout << "Checking for validity of the parameters ..." << std::flush;
    // These checks come before the scratch folder is made, so a wrong parameter touches nothing on
    // disk.
    for (const std::string& dir : o_.includeDirs)
      if (!IsDirectory(dir)) return Fail("include folder " + dir + " does not exist");
    for (const std::string& dir : o_.libraryDirs)
      if (!IsDirectory(dir)) return Fail("library folder " + dir + " does not exist");
    if (!IsFile(o_.header)) return Fail("header " + o_.header + " does not exist");
    if (engineInclude_.empty() || !IsFile(engineInclude_ + "/vela/common/WrapperClassHandler.h"))
      return Fail("the Vela C++ headers (vela/common) were not found");
    std::string scratch = cwd_ + "/.svcgen-" + o_.serviceName + "-XXXXXX";
    // mkdtemp overwrites the six X in place and needs a writable, terminated buffer. Service Calc
    // in /work gives a folder like /work/.svcgen-Calc-a1B2c3.
    std::vector<char> templ(scratch.begin(), scratch.end());
    templ.push_back('\0');
    if (!mkdtemp(templ.data())) return Fail("cannot create a work folder in " + cwd_ + ": " + std::strerror(errno));
    scratch_ = templ.data();
    std::cout << "Valid\n";

    std::cout << "Checking web service header file ..." << std::flush;
    // The probe includes nothing ahead of the service header, so the header has to compile on its
    // own.
    const std::string probe = "Zorbelprobe.cpp";
    if (!Generate(probe, [&](std::ostream& out) {
          out << "#include \"" << o_.header << "\"\n"
              << "class Zorbel { public: int vela;};\n";
          return 0;
        }))
      return Fail();
    std::vector<std::string> check = CompilerCommand();
    // Checks without writing an object file, so the probe's source is all there is to clean up; -w
    // silences warnings.
    check.push_back("-fsyntax-only");
    check.push_back("-w");
    check.push_back(Path(probe));
    std::cout << "Command :" << CommandText(check) << '\n' << std::flush;
    if (!RunTool(check, "the header check")) return kFailed;
    std::cout << "Success\n";

    std::cout << "Parsing web service header file ..." << std::flush;
    ServiceDescription description;
    const HeaderReadResult read = ReadServiceHeader(o_.header, o_.className, description, std::cout, std::cerr);
    // A scanner failure ends the program with the scanner's status; a header that was read but not
    // parsed ends below with kFailed.
    if (read.exitStatus != 0) {
      std::cout << "\nFailed\n";
      return read.exitStatus;
    }
    if (!read.Parsed()) {
      std::cout << '\n';
      return Fail();
    }
    if (!CheckModel(description, std::cout)) return Fail();
    std::cout << "Done\n";
    // Set before the writers run, since they all take this description.
    description.headerPath = o_.header;

    // Class Calc and service Sums give CalcWrapper.hpp, CalcWrapper.cpp, Sums.cpp and Sums.wsdl.
    const std::string wrapper = o_.className + "Wrapper";
    const std::string& s = o_.serviceName;
    struct Output {
      const char* progress;
      std::string name;
      std::function<int(std::ostream&)> write;
    };
    // The writers capture description and s by reference, so they must not outlive this call.
    const Output outputs[] = {
        {"Generating Wrapper class declaration file ...", wrapper + ".hpp",
         [&](std::ostream& out) { return WriteWrapperDeclaration(description, out, std::cout); }},
        {"Generating Wrapper class implimentation file ...", wrapper + ".cpp",
         [&](std::ostream& out) { return WriteWrapperImplementation(description, s, out, std::cout); }},
        {"Generating Export functions file ...", s + ".cpp",
         [&](std::ostream& out) { return WriteExportFile(description, out, std::cout); }},
        {"Generating WSDL file for the service ...", s + ".wsdl",
         [&](std::ostream& out) {
           return WriteWsdl(description, s, NamespaceHost, WSDL_BINDING_SOAP, WSDL_STYLE_RPC, WSDL_TRANSPORT_HTTP,
                            out, std::cout);
         }},
    };
    for (const Output& output : outputs) {
      std::cout << output.progress << std::flush;
      if (!Generate(output.name, output.write)) return Fail();
      std::cout << "Done\n";
    }

    std::cout << "Compiling ..." << std::flush;
    const std::string sources[] = {wrapper + ".cpp", s + ".cpp"};
    std::vector<std::string> objects;
    for (const std::string& source : sources) {
      // Drops the four characters of ".cpp": CalcWrapper.cpp becomes CalcWrapper.o.
      const std::string object = source.substr(0, source.size() - 4) + ".o";
      created_.push_back(object);
      objects.push_back(object);
      std::vector<std::string> compile = CompilerCommand();
      // Code for a shared library must be position independent. With hidden visibility the library
      // exports from these sources only what they mark as visible.
      for (const char* flag : {"-c", "-fPIC", "-O2", "-fvisibility=hidden"}) compile.push_back(flag);
      compile.push_back(Path(source));
      compile.push_back("-o");
      compile.push_back(Path(object));
      if (!RunTool(compile, "the compiler")) return kFailed;
    }
    std::cout << "Done\n";

    std::cout << "Linking ..." << std::flush;
    const std::string library = "lib" + s + ".so";
    created_.push_back(library);
    // The bare compiler words suffice, as linking needs no include folders.
    std::vector<std::string> link = CompilerWords();
    link.push_back("-shared");
    // Unresolved symbols are reported now rather than when the engine loads it.
    link.push_back("-Wl,--no-undefined");
    link.push_back("-o");
    link.push_back(Path(library));
    // Objects go before the libraries: the linker takes from a static library only members that
    // resolve a symbol already wanted. For the same reason the libraries keep the order given by
    // the user.
    for (const std::string& object : objects) link.push_back(Path(object));
    for (const std::string& dir : o_.libraryDirs) link.push_back("-L" + dir);
    for (const std::string& lib : o_.libraries) {
      // A path is linked as it stands, a bare name as -lname, a file name
      // (libcalc.a) is looked up in the library folders.
      if (lib.find('/') != std::string::npos)
        link.push_back(lib);
      else if (lib.find('.') == std::string::npos)
        link.push_back("-l" + lib);
      else
        link.push_back("-l:" + lib);
    }
    if (!RunTool(link, "the linker")) return kFailed;
    std::cout << "Done\n";

    std::cout << "Deleting temporary files ..." << std::flush;
    // Whatever is not listed here is deleted with the scratch folder. Nothing is moved until the
    // link has succeeded.
    std::vector<std::string> results = {library, s + ".wsdl"};
    if (o_.keepSources) {
      results.push_back(wrapper + ".hpp");
      results.push_back(wrapper + ".cpp");
      results.push_back(s + ".cpp");
    }
    for (const std::string& name : results)
      if (!Keep(name)) return Fail();
    std::cout << "Done\n";
    return 0;
  }

  Options o_;
  std::string cwd_;
  std::string engineInclude_;
  // Empty until mkdtemp succeeds, which tells Execute whether there is a folder to remove.
  std::string scratch_;
  std::vector<std::string> created_;  // names in the scratch folder
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) return Usage();
  return Run(std::move(options)).Execute();
}

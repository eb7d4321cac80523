// svcgen_front: runs the service generator's front end on one header and
// shows what it read, without generating anything.
//
//   svcgen_front [--tokens] [--dump-model] [/S<service class>] <header>
//
// --tokens lists the scanner's tokens (no class names are registered, so
// every class name scans as an identifier); --dump-model parses and prints
// the class model. Exit status: 0 parsed, 1 or 2 a fatal scanner failure
// (as svcgen itself ends), 3 not parsed, 64 bad usage.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "tools/svcgen/HeaderParser.h"
#include "tools/svcgen/HeaderScanner.h"
#include "tools/svcgen/ModelDump.h"
#include "tools/svcgen/ServiceHeaderReader.h"

namespace {

constexpr int kNotParsed = 3;
constexpr int kUsage = 64;

int Usage() {
  std::cerr << "usage: svcgen_front [--tokens] [--dump-model] [/S<service class>] <header>\n";
  return kUsage;
}

int ListTokens(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), std::fclose);
  if (!file) {
    std::cout << "cannot open " << path << '\n';
    return kNotParsed;
  }
  const std::string::size_type slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : (slash == 0 ? "/" : path.substr(0, slash));
  HeaderScanner scanner(std::cout, std::cerr);
  scanner.Open(file.get(), directory);
  for (int kind = scanner.NextToken(); kind != 0; kind = scanner.NextToken()) {
    std::cout << scanner.CurrentLine() << ' ' << HeaderTokenName(kind) << ' '
              << scanner.CurrentText() << '\n';
  }
  return scanner.FatalExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  bool tokens = false;
  bool dump = false;
  std::string serviceClass;
  std::string header;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tokens") {
      tokens = true;
    } else if (arg == "--dump-model") {
      dump = true;
    } else if (arg.compare(0, 2, "/S") == 0 && arg.size() > 2) {
      serviceClass = arg.substr(2);
    } else if (i == argc - 1 && !arg.empty() && arg[0] != '-') {
      header = arg;
    } else {
      return Usage();
    }
  }
  if (header.empty() || (!tokens && !dump)) return Usage();

  if (tokens) {
    const int status = ListTokens(header);
    std::cout.flush();
    if (status != 0 || !dump) return status;
  }

  ServiceDescription description;
  const HeaderReadResult result =
      ReadServiceHeader(header, serviceClass, description, std::cout, std::cerr);
  if (result.exitStatus != 0) {
    std::cout.flush();
    return result.exitStatus;
  }
  if (result.parseStatus == HeaderReadResult::NOT_OPENED) {
    std::cout << "cannot open " << header << '\n';
    return kNotParsed;
  }
  if (result.parseStatus != HeaderParser::PARSED) {
    std::cout << "\nFailed\n";
    return kNotParsed;
  }
  std::cout << "Done\n";
  DumpModel(description, std::cout);
  return 0;
}

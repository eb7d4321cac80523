// Opens a service header and runs the scanner and parser over it.
#include "tools/svcgen/ServiceHeaderReader.h"

#include <cstdio>
#include <memory>
#include <new>

#include "tools/svcgen/HeaderParser.h"
#include "tools/svcgen/HeaderScanner.h"

namespace {

// Runs one header through a scanner and a parser that live only for the call, then hands the model
// to the caller. The file is opened first and closed by FileCloser on each way out, after scanner
// and parser are gone.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string DirectoryOf(const std::string& path) {
  // include/a.h gives include, /a.h gives / and a.h gives an empty string.
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

HeaderReadResult ReadServiceHeader(const std::string& headerPath,
                                   const std::string& serviceClassName,
                                   ServiceDescription& description, std::ostream& messages,
                                   std::ostream& errors) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(headerPath.c_str(), "r"));
  if (!file) return HeaderReadResult{HeaderReadResult::NOT_OPENED, 0};
  try {
    HeaderScanner scanner(messages, errors);
    scanner.Open(file.get(), DirectoryOf(headerPath));
    HeaderParser parser(scanner, serviceClassName, messages);
    const int status = parser.Parse();
    // Replaces the caller's whole description whatever the status, so headerPath has to be set
    // after this.
    description = std::move(parser.Description());
    if (status == HeaderParser::PARSED && scanner.FatalExitStatus() == 0) {
      description.headerPath = headerPath;
    }
    return HeaderReadResult{status, scanner.FatalExitStatus()};
  } catch (const std::bad_alloc&) {
    errors << "out of dynamic memory\n";
    return HeaderReadResult{HeaderParser::PARSE_ERROR, 2};
  }
}

// Parses the token stream of a service header into a ServiceDescription: the
// class named as the service becomes the service class, every other class a
// bean. Stops at the first token the grammar cannot accept.
#ifndef VELA_SVCGEN_HEADERPARSER_H
#define VELA_SVCGEN_HEADERPARSER_H

#include <ostream>
#include <string>

#include "tools/svcgen/HeaderScanner.h"
#include "tools/svcgen/ServiceDescription.h"

class HeaderParser {
 public:
  enum Result { PARSED = 0, PARSE_ERROR = 1, STACK_OVERFLOW = 2 };

  // `scanner` must have its header open. Parse errors and notes about
  // declarations that are not wrapped go to `messages`.
  HeaderParser(HeaderScanner& scanner, std::string serviceClassName, std::ostream& messages);

  // Parses the scanner's input to its end and returns a Result. When the
  // scanner fails fatally the parse stops with PARSE_ERROR and no further
  // message; the scanner's FatalExitStatus() tells.
  int Parse();

  // The model built by the last Parse(), complete after PARSED.
  ServiceDescription& Description() { return description_; }

 private:
  HeaderScanner& scanner_;
  std::string serviceClassName_;
  std::ostream& messages_;
  ServiceDescription description_;
};

// Display name of a token kind ("\"class\"", "IDENTIFIER", "'('"), for
// diagnostics and tests.
const char* HeaderTokenName(int kind);

#endif

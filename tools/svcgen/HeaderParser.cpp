// Runs the generated header grammar and reports how it ended.
#include "tools/svcgen/HeaderParser.h"

#include <utility>

#include "tools/svcgen/HeaderGrammar.hpp"
#include "tools/svcgen/ModelBuilder.h"
#include "tools/svcgen/ParseSession.h"
#include "tools/svcgen/PositionMessage.h"

// Connects scanner, model builder and generated grammar for one parse, and turns the grammar's
// result into a Result plus a message. Each Parse() starts from an empty description, and the
// builder shares the scanner's class names.
HeaderParser::HeaderParser(HeaderScanner& scanner, std::string serviceClassName,
                           std::ostream& messages)
    : scanner_(scanner), serviceClassName_(std::move(serviceClassName)), messages_(messages) {}

int HeaderParser::Parse() {
  description_ = ServiceDescription();
  ModelBuilder builder(description_, scanner_.ClassNames(), serviceClassName_, messages_);
  ParseSession session(scanner_, builder);
  const int result = hpparse(session);
  if (result == 0) return PARSED;
  if (result == 2) {
    WritePositionMessage(messages_, "parser stack overflow", scanner_.CurrentLine());
    return STACK_OVERFLOW;
  }
  // After a fatal scanner failure the message is already written, so a parse error on top would
  // only mislead.
  if (scanner_.FatalExitStatus() == 0) {
    WritePositionMessage(messages_, "parse error", scanner_.CurrentLine());
    messages_ << scanner_.CurrentText();
  }
  return PARSE_ERROR;
}

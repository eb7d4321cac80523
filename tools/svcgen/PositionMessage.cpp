// Writes a message with its line number in the scanner's and parser's format.
#include "tools/svcgen/PositionMessage.h"

void WritePositionMessage(std::ostream& out, const char* message, int line) {
  out << message << " at line number: " << line << '\t';
}

// The one format in which the scanner and the parser report a problem at a
// line: "<message> at line number: <line>\t". Callers append the offending text.
#ifndef VELA_SVCGEN_POSITIONMESSAGE_H
#define VELA_SVCGEN_POSITIONMESSAGE_H

#include <ostream>

void WritePositionMessage(std::ostream& out, const char* message, int line);

#endif

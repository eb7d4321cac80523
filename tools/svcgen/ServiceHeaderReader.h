// Reads a service header into a ServiceDescription: opens it, follows its
// quoted includes from the header's own directory, scans and parses it.
#ifndef VELA_SVCGEN_SERVICEHEADERREADER_H
#define VELA_SVCGEN_SERVICEHEADERREADER_H

#include <ostream>
#include <string>

#include "tools/svcgen/ServiceDescription.h"

struct HeaderReadResult {
  // HeaderParser::Result, or NOT_OPENED when the header could not be opened.
  int parseStatus;
  // Non-zero after a fatal scanner failure (1: include nested too deeply or
  // not found; 2: read error or exhausted memory): the program must end
  // with this status and generate nothing.
  int exitStatus;

  static constexpr int NOT_OPENED = -1;
  bool Parsed() const { return parseStatus == 0 && exitStatus == 0; }
};

// Parses `headerPath` with `serviceClassName` as the service class. Quoted
// includes are looked up relative to the directory part of the path (before
// its last "/"; the working directory when there is none), which is not
// changed. Scanner and parser messages go to `messages`, input failures to
// `errors`. On success description.headerPath is `headerPath` as given.
HeaderReadResult ReadServiceHeader(const std::string& headerPath,
                                   const std::string& serviceClassName,
                                   ServiceDescription& description, std::ostream& messages,
                                   std::ostream& errors);

#endif

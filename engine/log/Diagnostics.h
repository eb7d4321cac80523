// What the engine and its transports tell the operator: problems with the
// configuration, the descriptor and libraries, start-up facts and reloads.
// Each message is one line on standard error, prefixed "vela: ", and is
// also appended to error.log once a log folder is open. A problem is told
// once per process however often it recurs. Messages never carry request
// bodies or credentials: callers pass file names, line numbers and reasons.
// Thread-safe.
#ifndef VELA_LOG_DIAGNOSTICS_H
#define VELA_LOG_DIAGNOSTICS_H

#include <string>
#include <vector>

// A problem at `where` (a file, "file:line" or a library path). Repeats of
// the same where and reason are dropped.
void ReportProblem(const std::string& where, const std::string& reason);
// A fact worth telling every time (start-up summary, reload outcome).
void ReportNotice(const std::string& text);

// Opens (creating the folder when needed) `folder`/error.log and
// `folder`/access.log for appending; a folder that cannot be used is itself
// reported. Later calls with the same folder change nothing. Returns true
// when both files are open.
bool OpenLogFolder(const std::string& folder);
// Where the logs go, "" while none is open.
std::string LogFolder();

// Test hook: the lines reported so far in this process (after the prefix;
// the first thousand).
std::vector<std::string> ReportedLines();

// Makes a text safe for a one-line log record: control characters, blanks
// and quotes become %XX.
std::string LogSafeText(const std::string& text);

#endif

// Shared by the diagnostics and the access log: time stamps and the
// access.log file.
#ifndef VELA_LOG_LOGFILES_H
#define VELA_LOG_LOGFILES_H

#include <cstdint>
#include <string>

int64_t LogNowMicros();
// "2026-12-22T09:50:01.123456Z"
std::string LogTimestamp(int64_t unixMicros);
// Appends one line to access.log when it is open (Diagnostics.cpp keeps
// the files).
void AppendAccessLine(const std::string& line);

#endif

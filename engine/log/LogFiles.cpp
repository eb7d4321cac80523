// Time stamps of log lines.
#include "engine/log/LogFiles.h"

#include <chrono>
#include <cstdio>
#include <ctime>

int64_t LogNowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string LogTimestamp(int64_t unixMicros) {
  time_t seconds = static_cast<time_t>(unixMicros / 1000000);
  struct tm utc;
  // gmtime_r fills the caller's struct, so threads logging at once share no static buffer.
  gmtime_r(&seconds, &utc);
  char text[64];
  size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  // Zero padding keeps the fraction six digits wide: 1000042 microseconds gives second 1 and
  // ".000042Z".
  std::snprintf(text + length, sizeof text - length, ".%06dZ", static_cast<int>(unixMicros % 1000000));
  return text;
}

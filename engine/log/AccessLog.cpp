// access.log records and the per-thread request facts behind them.
#include "engine/log/AccessLog.h"

#include "engine/log/Diagnostics.h"
#include "engine/log/LogFiles.h"

// Builds access log lines from a transport's record and facts kept per thread. The engine fills
// the facts while it serves a request, so the reset, the serving and WriteAccessRecord must run on
// the same thread, in that order.
RequestFacts& CurrentRequestFacts() {
  thread_local RequestFacts facts;
  return facts;
}

void ResetRequestFacts() { CurrentRequestFacts() = RequestFacts(); }

namespace {

// Escaped text holds no blanks, so each value stays one column.
std::string Field(const std::string& text) { return text.empty() ? "-" : LogSafeText(text); }

}  // namespace

std::string FormatAccessLine(const AccessRecord& record, const RequestFacts& facts, int64_t unixMicros) {
  std::string line = LogTimestamp(unixMicros);
  line += ' ' + Field(record.peer);
  line += ' ' + Field(record.method);
  line += ' ' + Field(record.path);
  line += ' ' + Field(facts.service);
  line += ' ' + Field(facts.operation);
  line += ' ' + std::to_string(record.status);
  // Code 0 is printed; only negative values become "-".
  line += ' ' + (facts.faultCode >= 0 ? std::to_string(facts.faultCode) : std::string("-"));
  line += ' ' + std::to_string(record.bytes);
  line += ' ' + std::to_string(record.microseconds);
  return line;
}

void WriteAccessRecord(const AccessRecord& record) {
  if (LogFolder().empty()) return;
  AppendAccessLine(FormatAccessLine(record, CurrentRequestFacts(), LogNowMicros()));
}

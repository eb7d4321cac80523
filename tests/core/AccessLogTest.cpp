// access.log lines: every field in its place, and nothing a client sends can
// break a line or add a field.
#include <gtest/gtest.h>

#include "engine/log/AccessLog.h"

namespace {

TEST(AccessLog, LineFields) {
  AccessRecord record;
  record.peer = "127.0.0.1:40000";
  record.method = "POST";
  record.path = "/vela/mirrorone";
  record.status = 500;
  record.bytes = 612;
  record.microseconds = 1234;
  RequestFacts facts;
  facts.service = "mirrorone";
  facts.operation = "echoString";
  facts.faultCode = 5;
  // 2026-12-22T09:50:01.000042Z
  const int64_t at = 1797933001000042;
  EXPECT_EQ("2026-12-22T09:50:01.000042Z 127.0.0.1:40000 POST /vela/mirrorone mirrorone echoString 500 5 612 1234",
            FormatAccessLine(record, facts, at));

  AccessRecord hostile = record;
  hostile.path = "/vela/a b\"\n127.0.0.1 GET /forged";
  RequestFacts unknown;
  EXPECT_EQ("2026-12-22T09:50:01.000042Z 127.0.0.1:40000 POST /vela/a%20b%22%0A127.0.0.1%20GET%20/forged - - 500 - 612 1234",
            FormatAccessLine(hostile, unknown, at));
}

}  // namespace

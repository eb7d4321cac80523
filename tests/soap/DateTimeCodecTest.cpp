// Date, time and duration conversions beyond the round trips of the value
// table: the broken-down fields, local time, and malformed texts.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "engine/soap/DateTimeCodec.h"

namespace {

// Checks the codec in both directions, using timegm to compare parsed fields as UTC instants.
// Zoned texts are moved to UTC while parsing: 14:23:06+05:00 and 14:53:06+05:30 both become
// 09:23:06. The other tests cover local time, durations as a count of seconds, and texts that are
// cut short or malformed.
TEST(DateTimeCodec, ParsesFieldsAndZones) {
  DateTimeCodec codec;
  struct tm t = codec.ParseTime("2003-09-03T09:23:06Z", XSD_DATETIME);
  EXPECT_EQ(t.tm_year, 103);
  EXPECT_EQ(t.tm_mon, 8);
  EXPECT_EQ(t.tm_mday, 3);
  EXPECT_EQ(t.tm_hour, 9);
  EXPECT_EQ(t.tm_min, 23);
  EXPECT_EQ(t.tm_sec, 6);
  struct tm plus = codec.ParseTime("2003-09-03T14:23:06+05:00", XSD_DATETIME);
  EXPECT_EQ(timegm(&plus), timegm(&t));
  struct tm half = codec.ParseTime("2003-09-03T14:53:06+05:30", XSD_DATETIME);
  EXPECT_EQ(timegm(&half), timegm(&t));
  struct tm compact = codec.ParseTime("20030903T09:23:06Z", XSD_DATETIME);
  EXPECT_EQ(timegm(&compact), timegm(&t));
}

TEST(DateTimeCodec, TextWithoutZoneIsLocalTime) {
  DateTimeCodec codec;
  struct tm local;
  std::memset(&local, 0, sizeof local);
  local.tm_year = 103;
  local.tm_mon = 0;
  local.tm_mday = 15;
  local.tm_hour = 12;
  // With -1, mktime works out daylight saving itself, so the expected instant is right in whatever
  // zone the test runs. It is compared through timegm because the codec returns UTC fields.
  local.tm_isdst = -1;
  time_t expected = mktime(&local);
  struct tm t = codec.ParseTime("2003-01-15T12:00:00", XSD_DATETIME);
  EXPECT_EQ(timegm(&t), expected);
}

TEST(DateTimeCodec, DurationsFormatAllSixFields) {
  DateTimeCodec codec;
  // 90061 is 86400 + 3600 + 60 + 1, one of each unit. For a negative value the sign goes on the
  // non-zero fields, so -61 gives -1M-1S, and that form must parse back.
  EXPECT_EQ(codec.FormatDuration(90061), "P0Y0M1DT1H1M1S");
  EXPECT_EQ(codec.FormatDuration(0), "P0Y0M0DT0H0M0S");
  EXPECT_EQ(codec.FormatDuration(-61), "P0Y0M0DT0H-1M-1S");
  EXPECT_EQ(codec.ParseDuration("P0Y0M0DT0H-1M-1S"), -61);
  EXPECT_EQ(codec.ParseDuration("P0Y0M0DT1H0M0S"), 3600);
  EXPECT_EQ(codec.ParseDuration("PT1.5S"), 1);
  // A month counts as 30 days: 30 * 86400 = 2592000.
  EXPECT_EQ(codec.ParseDuration("P1M"), 2592000);   // months before T
  EXPECT_EQ(codec.ParseDuration("PT1M"), 60);       // minutes after T
}

TEST(DateTimeCodec, MalformedTextsReadAsZeroWithoutOverrun) {
  DateTimeCodec codec;
  // These texts are only required to give a value within the 32-bit range; the exact result is not
  // fixed here.
  for (const char* text : {"", "P", "PT", "P12", "PXYZ", "T5H", "P99999999999999Y"}) {
    long v = codec.ParseDuration(text);
    EXPECT_GE(v, INT32_MIN) << text;
    EXPECT_LE(v, INT32_MAX) << text;
  }
  EXPECT_EQ(codec.ParseDuration(nullptr), 0);
  EXPECT_EQ(codec.ParseDuration("P12"), 0);
  EXPECT_EQ(codec.ParseDuration("P100Y"), INT32_MAX);  // held to the 32-bit range

  for (const char* text : {"", "2", "2003-", "2003-09-03T", "xx:yy", "+", "2003-09-03T09:23:06+"}) {
    // The results are ignored: the point is that parsing a cut-off text ends without reading past
    // its terminator.
    codec.ParseTime(text, XSD_DATETIME);
    codec.ParseTime(text, XSD_DATE);
    codec.ParseTime(text, XSD_TIME);
  }
  struct tm t = codec.ParseTime(nullptr, XSD_DATETIME);
  (void)t;
  // XSD_YEAR is not a type FormatTime writes, and the result is an empty text.
  EXPECT_EQ(codec.FormatTime(codec.ParseTime("2003-09-03Z", XSD_DATE), XSD_YEAR), "");
}

TEST(DateTimeCodec, TimeCarriesTheEpochDateAndDateMidnight) {
  DateTimeCodec codec;
  struct tm t = codec.ParseTime("09:23:06Z", XSD_TIME);
  EXPECT_EQ(t.tm_year, 70);
  EXPECT_EQ(t.tm_mday, 1);
  struct tm d = codec.ParseTime("2003-09-03Z", XSD_DATE);
  EXPECT_EQ(d.tm_hour, 0);
  EXPECT_EQ(d.tm_mday, 3);
}

}  // namespace

// Date, time and duration text conversions. All conversions to and from UTC
// use timegm/gmtime_r; the process time zone is never changed.
#include "engine/soap/DateTimeCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Converts durations and times between text and numbers, with a year of 365 days and a month of
// 30. The Format methods share buffer_ and formatted_, so each result overwrites the last. The
// Parse methods keep no state: ParseDuration sums number and designator pairs, while ParseTime
// cuts fields at fixed positions, then applies the zone to reach UTC.
const long kYear = 31536000;
const long kMonth = 2592000;
const long kDay = 86400;
// Bounds the running total in ParseDuration. One term is at most 100000000 * 31536000, about
// 3.2e15, so limit plus term stays far inside long long.
const long long kLimit = 1LL << 53;

// atoi of the characters [pos, pos + len) of the text; 0 when out of range.
int Field(const std::string& s, size_t pos, size_t len) {
  // substr throws when pos lies beyond the end, so a field missing from a short text reads as 0
  // instead.
  if (pos >= s.size()) return 0;
  return std::atoi(s.substr(pos, len).c_str());
}

long long Clamp(long long v, long long lo, long long hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

DateTimeCodec::DateTimeCodec() { buffer_[0] = '\0'; }

const VelaString& DateTimeCodec::FormatDuration(long seconds) {
  const int32_t s = static_cast<int32_t>(seconds);
  const int32_t years = s / kYear;
  const int32_t afterYears = s % kYear;
  // Months can reach 12, since twelve of them make only 360 days: 364 days are written as
  // P0Y12M4DT0H0M0S.
  const int32_t months = afterYears / kMonth;
  const int32_t afterMonths = afterYears % kMonth;
  const int32_t days = afterMonths / kDay;
  const int32_t rest = afterMonths % kDay;
  std::snprintf(buffer_, sizeof buffer_, "P%dY%dM%dDT%dH%dM%dS", years, months, days, rest / 3600,
                (rest % 3600) / 60, rest % 60);
  formatted_ = buffer_;
  return formatted_;
}

const VelaString& DateTimeCodec::FormatTime(const struct tm& value, XsdType type) {
  const char* format = nullptr;
  switch (type) {
    case XSD_DATETIME: format = "%Y-%m-%dT%H:%M:%SZ"; break;
    case XSD_TIME: format = "%H:%M:%SZ"; break;
    case XSD_DATE: format = "%Y-%m-%dZ"; break;
    default: break;
  }
  formatted_.clear();
  if (format) {
    // The fields are printed as they stand with a literal Z, so the caller must pass UTC. strftime
    // returns 0 when the text does not fit, which leaves the result empty.
    size_t n = std::strftime(buffer_, sizeof buffer_, format, &value);
    formatted_.assign(buffer_, n);
  }
  return formatted_;
}

long DateTimeCodec::ParseDuration(const VelaChar* text) {
  if (!text) return 0;
  const char* p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  if (*p == 'P') ++p;
  bool timePart = false;
  long long total = 0;
  while (*p) {
    // After T, M means minutes instead of months: "PT5M" is 300 seconds, "P5M" is 12960000.
    if (*p == 'T') {
      timePart = true;
      ++p;
      continue;
    }
    char* end = nullptr;
    long long n = std::strtoll(p, &end, 10);
    if (end == p) {
      ++p;  // not a number: skip the character
      continue;
    }
    n = Clamp(n, -100000000LL, 100000000LL);  // keeps the products below in range
    p = end;
    if (*p == '.') {  // a fraction (of seconds) is dropped
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    switch (*p) {
      case 'Y': total += n * kYear; break;
      case 'M': total += timePart ? n * 60 : n * kMonth; break;
      case 'D': total += n * kDay; break;
      case 'H': total += n * 3600; break;
      case 'S': total += n; break;
      // continue goes back to the loop test and skips the ++p below, which would step past the
      // terminator.
      case '\0': continue;  // a number without designator counts for nothing
      default: break;
    }
    total = Clamp(total, -kLimit, kLimit);  // any number of terms stays in range
    ++p;
  }
  if (negative) total = -total;
  // The result is held to 32 bits, the range FormatDuration writes: "P100Y" is 3153600000 seconds
  // and returns 2147483647.
  return static_cast<long>(Clamp(total, INT32_MIN, INT32_MAX));
}

struct tm DateTimeCodec::ParseTime(const VelaChar* text, XsdType type) {
  const std::string s = text ? text : "";
  struct tm fields;
  std::memset(&fields, 0, sizeof fields);
  fields.tm_year = 70;  // a time of day carries the date 1970-01-01
  fields.tm_mday = 1;
  size_t zone = 0;
  const size_t dash = s.find('-');
  // A compact date fills positions 0 to 7, so a hyphen at 8 or later belongs to the zone.
  // "2024-05-06" has its first at 4; "20240506T10:20:30-05:00" has it at 17 and is read as
  // compact.
  const bool hyphenated = dash != std::string::npos && dash <= 7;
  switch (type) {
    case XSD_DATETIME:
      // struct tm counts years from 1900 and months from 0, so "2024-05" is stored as 124 and 4.
      fields.tm_year = Field(s, 0, 4) - 1900;
      if (hyphenated) {
        fields.tm_mon = Field(s, 5, 2) - 1;
        fields.tm_mday = Field(s, 8, 2);
        fields.tm_hour = Field(s, 11, 2);
        fields.tm_min = Field(s, 14, 2);
        fields.tm_sec = Field(s, 17, 2);
        zone = 19;
      } else {
        fields.tm_mon = Field(s, 4, 2) - 1;
        fields.tm_mday = Field(s, 6, 2);
        fields.tm_hour = Field(s, 9, 2);
        fields.tm_min = Field(s, 12, 2);
        fields.tm_sec = Field(s, 15, 2);
        zone = 17;
      }
      break;
    case XSD_DATE:
      fields.tm_year = Field(s, 0, 4) - 1900;
      if (hyphenated) {
        fields.tm_mon = Field(s, 5, 2) - 1;
        fields.tm_mday = Field(s, 8, 2);
        zone = 10;
      } else {
        fields.tm_mon = Field(s, 4, 2) - 1;
        fields.tm_mday = Field(s, 6, 2);
        zone = 8;
      }
      break;
    case XSD_TIME:
      fields.tm_hour = Field(s, 0, 2);
      fields.tm_min = Field(s, 3, 2);
      fields.tm_sec = Field(s, 6, 2);
      zone = 8;
      break;
    default:
      // Other types return all zeros, without the 1970 defaults set above.
      std::memset(&fields, 0, sizeof fields);
      return fields;
  }

  // Fractions of a second (".123") come before the zone; they are dropped.
  if (zone < s.size() && s[zone] == '.') {
    ++zone;
    while (zone < s.size() && s[zone] >= '0' && s[zone] <= '9') ++zone;
  }

  struct tm result;
  std::memset(&result, 0, sizeof result);
  const char designator = zone < s.size() ? s[zone] : '\0';
  time_t instant;
  if (designator == 'Z') {
    instant = timegm(&fields);
  } else if (designator == '+' || designator == '-') {
    const int hours = Field(s, zone + 1, 2);
    // Takes the offset with or without a colon, "+05:30" or "+0530".
    const size_t minutePos = (zone + 3 < s.size() && s[zone + 3] == ':') ? zone + 4 : zone + 3;
    const int minutes = Field(s, minutePos, 2);
    const long offset = hours * 3600L + minutes * 60L;
    // A zone ahead of UTC is subtracted: 10:00:00+02:00 is 08:00:00 UTC.
    instant = timegm(&fields) + (designator == '+' ? -offset : offset);
  } else {
    // -1 lets mktime work out whether daylight saving applies; the zero from memset would claim
    // standard time.
    fields.tm_isdst = -1;
    instant = mktime(&fields);
  }
  gmtime_r(&instant, &result);
  return result;
}

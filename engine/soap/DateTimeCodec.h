// Text forms of dates, times and durations. Times are broken-down UTC;
// a duration is a count of seconds (a year is 365 days, a month 30).
#ifndef VELA_SOAP_DATETIMECODEC_H
#define VELA_SOAP_DATETIMECODEC_H

#include <ctime>

#include <vela/common/GDefine.h>
#include <vela/common/XsdType.h>

class DateTimeCodec {
public:
  DateTimeCodec();

  // "P«y»Y«m»M«d»DT«h»H«n»M«s»S", all six fields. The returned text stays
  // valid until the next call on this codec.
  const VelaString& FormatDuration(long seconds);
  // XSD_DATETIME "%Y-%m-%dT%H:%M:%SZ", XSD_TIME "%H:%M:%SZ",
  // XSD_DATE "%Y-%m-%dZ"; empty for any other type.
  const VelaString& FormatTime(const struct tm& value, XsdType type);

  // Seconds of an ISO 8601 duration ("-P1DT2H", "P0Y0M1DT1H1M1S", ...).
  long ParseDuration(const VelaChar* text);
  // A dateTime, date or time text (hyphenated or compact date, optional
  // fraction of a second, zone Z, +hh:mm, -hh:mm or none for local time)
  // as broken-down UTC. A time carries the date 1970-01-01, a date 00:00:00.
  struct tm ParseTime(const VelaChar* text, XsdType type);

private:
  VelaString formatted_;
  char buffer_[80];
};

#endif

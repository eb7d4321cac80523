// Lexical forms of the basic XML Schema types.
#include "engine/soap/LexicalForm.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/soap/TypeNameMap.h"
#include "engine/soap/TypeNameOf.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Narrows the view without copying, so the result lives only as long as the text behind it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// [+-]?digits, within [low, high].
bool IntegerIn(std::string_view s, long long low, long long high) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // A sign with no digits after it ends here.
  if (s.empty()) return false;
  for (char c : s)
    if (!IsDigit(c)) return false;
  while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
  // Leading zeros are gone by now, so the size is the true number of digits. Eighteen digits
  // always fit a long long, which keeps the loop below from overflowing.
  if (s.size() > 18) return false;  // beyond every range checked here
  long long value = 0;
  for (char c : s) value = value * 10 + (c - '0');
  if (negative) value = -value;
  // The bounds are inclusive: for XSD_CHAR "127" and "-128" pass and "128" fails.
  return value >= low && value <= high;
}

// Mantissa with optional exponent (float, double) or without (decimal).
bool DecimalShape(std::string_view s, bool exponent) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "+"
  // fail.
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (exponent && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    // An exponent sign needs digits after it: "1e" and "1e+" are refused.
    if (expDigits == 0) return false;
  }
  // Leftover characters refuse the text. This is also what stops an exponent in a decimal: "1e3"
  // without the exponent flag ends at the e.
  return i == s.size();
}

// strtod/strtof of a text already known to be a decimal number; numbers of
// usual length are converted without an allocation.
double ParseNumber(std::string_view s, bool single) {
  char buffer[64];
  std::string large;
  const char* text = buffer;
  // Strictly less, to leave a byte for the terminator: 63 characters still use the buffer, 64 go
  // to the string. The copy is needed because a string_view need not be terminated.
  if (s.size() < sizeof buffer) {
    s.copy(buffer, s.size());
    buffer[s.size()] = 0;
  } else {
    large.assign(s);
    text = large.c_str();
  }
  // strtof is used for single so that overflow is judged by the range of float: "1e39" is infinite
  // as a float but finite as a double.
  return single ? std::strtof(text, nullptr) : std::strtod(text, nullptr);
}

bool FloatingPoint(std::string_view s, bool single) {
  // "NAN" is how PHP's SoapClient writes NaN.
  if (s == "INF" || s == "+INF" || s == "-INF" || s == "NaN" || s == "NAN") return true;
  // The shape is checked before converting, because strtod by itself would also take forms such as
  // hexadecimal numbers or "infinity".
  if (!DecimalShape(s, true)) return false;
  return std::isfinite(ParseNumber(s, single));  // not too large to store
}

// Neither an exponent nor INF or NaN is accepted. The conversion still matters: a number of 400
// digits has the right shape but is too large for a double.
bool Decimal(std::string_view s) {
  return DecimalShape(s, false) && std::isfinite(ParseNumber(s, false));
}

// Reads exactly n digits at s[i].
bool Digits(std::string_view s, std::size_t& i, std::size_t n, int& value) {
  // On failure i stays where it was; it moves past the digits only when all n were read.
  if (i + n > s.size()) return false;
  value = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!IsDigit(s[i + k])) return false;
    value = value * 10 + (s[i + k] - '0');
  }
  i += n;
  return true;
}

// Steps over one required character, and leaves i alone when it is missing or the text has ended.
bool Expect(std::string_view s, std::size_t& i, char c) {
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

// 2024 and 2000 are leap years, 1900 is not.
bool LeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be known to lie in 1 to 12, since it indexes the table. With anyYear,
// February has 29 days because no year is there to decide it.
int DaysIn(int month, long long year, bool anyYear) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && (anyYear || LeapYear(year))) return 29;
  return kDays[month - 1];
}

// A year: four digits (0001 to 9999) when it is stored; for the g* types,
// which are not stored, the schema's form: an optional '-', four digits or
// more without a leading zero, never 0000.
bool Year(std::string_view s, std::size_t& i, bool stored, long long& year) {
  bool negative = false;
  if (!stored && i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  std::size_t start = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  std::size_t n = i - start;
  // The limit of twelve digits keeps the sum below within a long long.
  if (n < 4 || (stored && n != 4) || n > 12) return false;
  if (n > 4 && s[start] == '0') return false;
  year = 0;
  for (std::size_t k = start; k < i; ++k) year = year * 10 + (s[k] - '0');
  if (year == 0) return false;
  if (negative) year = -year;
  return true;
}

// MM-DD of a date.
bool MonthDay(std::string_view s, std::size_t& i, long long year, bool anyYear) {
  int month = 0, day = 0;
  if (!Digits(s, i, 2, month) || month < 1 || month > 12) return false;
  if (!Expect(s, i, '-') || !Digits(s, i, 2, day)) return false;
  // For 2023-02-29 DaysIn gives 28, so the day is refused; in 2024 it gives 29 and the day passes.
  return day >= 1 && day <= DaysIn(month, year, anyYear);
}

// hh:mm:ss with an optional fraction; 24:00:00 is the end of a day.
bool TimeOfDay(std::string_view s, std::size_t& i) {
  int hour = 0, minute = 0, second = 0;
  if (!Digits(s, i, 2, hour) || !Expect(s, i, ':') || !Digits(s, i, 2, minute) || !Expect(s, i, ':') ||
      !Digits(s, i, 2, second))
    return false;
  // Needed only for hour 24: "24:00:00.000" is still the end of the day, "24:00:00.5" lies beyond
  // it.
  bool fractionNonZero = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t start = i;
    while (i < s.size() && IsDigit(s[i])) {
      if (s[i] != '0') fractionNonZero = true;
      ++i;
    }
    // A point must be followed by at least one digit.
    if (i == start) return false;
  }
  if (hour == 24) return minute == 0 && second == 0 && !fractionNonZero;
  // A leap second, written as 60, is refused.
  return hour <= 23 && minute <= 59 && second <= 59;
}

// Optional zone at the end: Z, or +hh:mm / -hh:mm up to 14:00.
bool ZoneAtEnd(std::string_view s, std::size_t i) {
  if (i == s.size()) return true;
  if (s[i] == 'Z') return i + 1 == s.size();
  if (s[i] != '+' && s[i] != '-') return false;
  ++i;
  int hours = 0, minutes = 0;
  if (!Digits(s, i, 2, hours) || !Expect(s, i, ':') || !Digits(s, i, 2, minutes)) return false;
  if (i != s.size()) return false;
  // "+13:59" and "-14:00" pass, "+14:01" does not.
  return minutes <= 59 && (hours < 14 || (hours == 14 && minutes == 0));
}

// One index runs through the text from left to right and each helper moves it past its part, so
// the checks must stay in the order of the written form. A date skips the time, and a time skips
// the date.
bool DateTimeForm(std::string_view s, XsdType type) {
  std::size_t i = 0;
  long long year = 0;
  if (type == XSD_DATETIME || type == XSD_DATE) {
    if (!Year(s, i, true, year) || !Expect(s, i, '-') || !MonthDay(s, i, year, false)) return false;
  }
  if (type == XSD_DATETIME && !Expect(s, i, 'T')) return false;
  if (type == XSD_DATETIME || type == XSD_TIME) {
    if (!TimeOfDay(s, i)) return false;
  }
  // Also refuses trailing characters, as anything left over must be a complete zone.
  return ZoneAtEnd(s, i);
}

// Works like DateTimeForm, with one index passed along, but for the types that give only parts of
// a date.
bool GregorianForm(std::string_view s, XsdType type) {
  std::size_t i = 0;
  long long year = 0;
  int month = 0, day = 0;
  switch (type) {
    case XSD_YEARMONTH:
      if (!Year(s, i, false, year) || !Expect(s, i, '-') || !Digits(s, i, 2, month)) return false;
      if (month < 1 || month > 12) return false;
      break;
    case XSD_YEAR:
      if (!Year(s, i, false, year)) return false;
      break;
    case XSD_MONTHDAY:
      // Year 0 is only a filler here; with anyYear set, "--02-29" is accepted.
      if (!Expect(s, i, '-') || !Expect(s, i, '-') || !MonthDay(s, i, 0, true)) return false;
      break;
    case XSD_DAY:
      if (!Expect(s, i, '-') || !Expect(s, i, '-') || !Expect(s, i, '-') || !Digits(s, i, 2, day)) return false;
      // No month is known, so every day up to 31 is allowed.
      if (day < 1 || day > 31) return false;
      break;
    case XSD_MONTH:
      if (!Expect(s, i, '-') || !Expect(s, i, '-') || !Digits(s, i, 2, month)) return false;
      if (month < 1 || month > 12) return false;
      // "--MM--" is the form of the first schema recommendation.
      if (s.substr(i, 2) == "--") i += 2;
      break;
    default:
      return false;
  }
  return ZoneAtEnd(s, i);
}

// PnYnMnDTnHnMnS, every part optional but at least one present; seconds
// may have a fraction. The total must fit the 32-bit count of seconds
// stored (a year is 365 days, a month 30).
bool Duration(std::string_view s) {
  std::size_t i = 0;
  // The sign is skipped and not used again: the limit at the end applies to the size of the
  // duration in both directions.
  if (i < s.size() && s[i] == '-') ++i;
  if (!Expect(s, i, 'P')) return false;
  const char* dateUnits = "YMD";
  const char* timeUnits = "HMS";
  const long long dateSeconds[] = {365LL * 86400, 30LL * 86400, 86400};
  const long long timeSeconds[] = {3600, 60, 1};
  bool timePart = false, any = false, anyTime = false;
  int next = 0;  // index of the next unit allowed in the current part
  // Summed in floating point so that a very long run of digits grows past the limit and is
  // refused, where an integer would overflow.
  long double total = 0;
  while (i < s.size()) {
    if (s[i] == 'T') {
      if (timePart) return false;
      timePart = true;
      // The units start over after T, which is how M means months before it and minutes after it.
      next = 0;
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == start) return false;
    long double number = 0;
    // Takes only the digits before the point; a fraction of a second is checked for form but not
    // added to the total.
    for (std::size_t k = start; k < i; ++k) number = number * 10 + (s[k] - '0');
    bool fraction = false;
    if (i < s.size() && s[i] == '.') {
      fraction = true;
      ++i;
      std::size_t f = i;
      while (i < s.size() && IsDigit(s[i])) ++i;
      if (i == f) return false;
    }
    // A number without a unit, as in "P5", ends here.
    if (i >= s.size()) return false;
    const char* units = timePart ? timeUnits : dateUnits;
    int unit = -1;
    // The search starts after the last unit used, which enforces the order and forbids repeats: in
    // "P1D1Y" next is 3 after D, so Y is not found.
    for (int u = next; u < 3; ++u)
      if (s[i] == units[u]) unit = u;
    if (unit < 0) return false;
    if (fraction && !(timePart && unit == 2)) return false;  // only seconds have fractions
    total += number * (timePart ? timeSeconds[unit] : dateSeconds[unit]);
    next = unit + 1;
    any = true;
    if (timePart) anyTime = true;
    ++i;
  }
  // Refuses "P", "PT" and "P1DT": a T must have at least one time unit behind it.
  if (!any || (timePart && !anyTime)) return false;
  // "P68Y" is 2144448000 seconds and fits; "P69Y" is 2175984000 and exceeds 2147483647.
  return total <= static_cast<long double>(INT32_MAX);
}

bool HexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Two digits make one byte, so the count must be even. An empty text passes as zero bytes.
bool HexBinary(std::string_view s) {
  if (s.size() % 2 != 0) return false;
  for (char c : s)
    if (!HexDigit(c)) return false;
  return true;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (IsDigit(c)) return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // The padding sign also ends here, so padding in the middle of the data is refused.
  return -1;
}

// Blanks may stand anywhere (encoders break lines); padding only at the end,
// and the bits it leaves over must be zero.
bool Base64Binary(std::string_view s) {
  std::string chars;
  chars.reserve(s.size());
  for (char c : s)
    if (!IsBlank(c)) chars += c;
  // Counted after the blanks are dropped, so line breaks do not disturb the groups of four.
  if (chars.size() % 4 != 0) return false;
  std::size_t pad = 0;
  while (pad < 2 && pad < chars.size() && chars[chars.size() - 1 - pad] == '=') ++pad;
  // At most two padding signs are taken off; a third stays in the data and fails the check below.
  std::size_t data = chars.size() - pad;
  for (std::size_t k = 0; k < data; ++k)
    if (Base64Value(chars[k]) < 0) return false;
  if (pad == 0) return true;
  // With padding present there are at least four characters, so a data character is there to read.
  int last = Base64Value(chars[data - 1]);
  // With two padding signs the last character carries two data bits and four spare ones, with one
  // sign four and two. "QQ==" passes as Q is 16, with its low four bits zero; "QR==" fails as R is
  // 17.
  return pad == 2 ? (last & 0x0F) == 0 : (last & 0x03) == 0;
}

// Bytes from 0x80 up are accepted without decoding, so names with UTF-8 letters pass. The
// parameter is unsigned because a plain char may be negative for those bytes.
bool NameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool NameChar(unsigned char c) { return NameStart(c) || IsDigit(c) || c == '-' || c == '.'; }

bool NCName(std::string_view s) {
  if (s.empty() || !NameStart(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!NameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// Splits at the first colon. A second colon fails because NCName does not accept one, and an empty
// part on either side fails as well.
bool QName(std::string_view s) {
  std::size_t colon = s.find(':');
  if (colon == std::string_view::npos) return NCName(s);
  return NCName(s.substr(0, colon)) && NCName(s.substr(colon + 1));
}

}  // namespace

XsdType SchemaTypeOf(std::string_view name) {
  // Copied because the lookup needs a terminated text, which a view does not promise.
  std::string text(name);
  XsdType type = TypeNameMap::Lookup(text.c_str());
  if (type != XSD_UNKNOWN) return type;
  // These types are compared one by one, and only after the map has not known the name.
  for (XsdType t : {XSD_YEARMONTH, XSD_YEAR, XSD_MONTHDAY, XSD_DAY, XSD_MONTH, XSD_HEXBINARY, XSD_BASE64BINARY,
                    XSD_ANYURI, XSD_QNAME})
    if (text == TypeNameOf(t)) return t;
  return XSD_UNKNOWN;
}

bool IsValidLexicalForm(XsdType type, std::string_view text) {
  // Decided before trimming: blanks belong to the value of a string, and no form is checked for a
  // URI.
  if (type == XSD_STRING || type == XSD_ANYURI) return true;
  std::string_view s = Trim(text);
  switch (type) {
    case XSD_INT:
    case XSD_LONG:
    // All three types share the 32-bit range, so "2147483648" is refused even for XSD_LONG.
    case XSD_INTEGER: return IntegerIn(s, INT32_MIN, INT32_MAX);
    case XSD_SHORT: return IntegerIn(s, INT16_MIN, INT16_MAX);
    case XSD_CHAR: return IntegerIn(s, INT8_MIN, INT8_MAX);
    case XSD_UNSIGNEDINT:
    case XSD_UNSIGNEDLONG: return IntegerIn(s, 0, UINT32_MAX);
    case XSD_UNSIGNEDSHORT: return IntegerIn(s, 0, UINT16_MAX);
    case XSD_UNSIGNED_CHAR: return IntegerIn(s, 0, UINT8_MAX);
    // Case matters: "TRUE" is refused.
    case XSD_BOOL: return s == "true" || s == "false" || s == "1" || s == "0";
    case XSD_FLOAT: return FloatingPoint(s, true);
    case XSD_DOUBLE: return FloatingPoint(s, false);
    case XSD_DECIMAL: return Decimal(s);
    case XSD_DURATION: return Duration(s);
    case XSD_DATETIME:
    case XSD_DATE:
    case XSD_TIME: return DateTimeForm(s, type);
    case XSD_YEARMONTH:
    case XSD_YEAR:
    case XSD_MONTHDAY:
    case XSD_DAY:
    case XSD_MONTH: return GregorianForm(s, type);
    case XSD_HEXBINARY: return HexBinary(s);
    case XSD_BASE64BINARY: return Base64Binary(s);
    case XSD_QNAME: return QName(s);
    default: return true;
  }
}

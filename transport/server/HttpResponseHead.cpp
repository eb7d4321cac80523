// Response head formatting.
#include "transport/server/HttpResponseHead.h"

#include <cstdio>
#include <cstring>

// The phrases are string literals, so the pointer stays valid and the caller frees nothing. A code
// not listed keeps its number on the status line and only its phrase becomes "Unknown", as with
// 204.
const char* HttpReasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

// Formats in UTC with its own English names, so the process locale cannot change the text. Returns
// an empty string when the time cannot be broken down into a calendar date.
std::string HttpDate(std::time_t when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc;
  if (!gmtime_r(&when, &utc)) return std::string();
  char text[64];
  // tm_year counts from 1900, so 126 prints as 2026. The remainders keep both indexes inside their
  // tables.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday % 7],
                utc.tm_mday, kMonths[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return text;
}

namespace {

char* Put(char* at, const char* text, size_t length) {
  std::memcpy(at, text, length);
  return at + length;
}

}  // namespace

void AppendResponseHead(int status, const char* contentType, size_t contentTypeLength, std::time_t when,
                        const char* extra, size_t extraLength, bool keepAlive, std::string* out) {
  // The status is written as exactly three digits, so anything else, such as 0 or 1000, becomes
  // 500 before the phrase and the 401 test use it.
  if (status < 100 || status > 999) status = 500;
  // The date text changes once a second; most heads reuse it.
  static thread_local std::time_t cachedWhen = -1;
  // One cache per thread, so no lock is needed.
  static thread_local std::string cachedDate;
  if (when != cachedWhen) {
    // The text is stored before its time: should formatting throw, the old time stays and the next
    // call formats again.
    cachedDate = HttpDate(when);
    cachedWhen = when;
  }
  static const char kKeep[] = "Connection: keep-alive\r\n";
  static const char kClose[] = "Connection: close\r\n";
  static const char kChallenge[] = "WWW-Authenticate: Basic realm=\"Vela\"\r\n";
  const char* reason = HttpReasonPhrase(status);
  size_t reasonLength = std::strlen(reason);
  const char* connection = keepAlive ? kKeep : kClose;
  size_t connectionLength = keepAlive ? sizeof kKeep - 1 : sizeof kClose - 1;
  // Measured first, then written in place: one growth of `out` at most.
  size_t size = 13 + reasonLength + 2 + 6 + cachedDate.size() + 2 + connectionLength + extraLength + 2;
  if (contentTypeLength > 0) size += 14 + contentTypeLength + 2;
  if (status == 401) size += sizeof kChallenge - 1;
  // Text already in `out` is kept and the head goes after it. The resize may move the storage, so
  // contentType and extra must not point into `out`.
  size_t from = out->size();
  out->resize(from + size);
  char* at = &(*out)[from];
  at = Put(at, "HTTP/1.1 ", 9);
  *at++ = static_cast<char>('0' + status / 100);
  *at++ = static_cast<char>('0' + status / 10 % 10);
  *at++ = static_cast<char>('0' + status % 10);
  *at++ = ' ';
  at = Put(at, reason, reasonLength);
  at = Put(at, "\r\n", 2);
  if (contentTypeLength > 0) {
    at = Put(at, "Content-Type: ", 14);
    at = Put(at, contentType, contentTypeLength);
    at = Put(at, "\r\n", 2);
  }
  at = Put(at, "Date: ", 6);
  at = Put(at, cachedDate.data(), cachedDate.size());
  at = Put(at, "\r\n", 2);
  at = Put(at, connection, connectionLength);
  if (status == 401) at = Put(at, kChallenge, sizeof kChallenge - 1);
  // With length 0 the pointer is not touched, so `extra` may then be null.
  if (extraLength > 0) at = Put(at, extra, extraLength);
  Put(at, "\r\n", 2);
}

std::string BuildResponseHead(int status, const std::string& contentType, std::time_t when,
                              const std::string& extra, bool keepAlive) {
  std::string head;
  AppendResponseHead(status, contentType.data(), contentType.size(), when, extra.data(), extra.size(), keepAlive,
                     &head);
  return head;
}

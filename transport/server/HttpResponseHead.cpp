// Response head formatting.
#include "transport/server/HttpResponseHead.h"

#include <cstdio>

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

std::string HttpDate(std::time_t when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc;
  if (!gmtime_r(&when, &utc)) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday % 7],
                utc.tm_mday, kMonths[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return text;
}

void AppendResponseHead(int status, const char* contentType, size_t contentTypeLength, std::time_t when,
                        const char* extra, size_t extraLength, bool keepAlive, std::string* out) {
  if (status < 100 || status > 999) status = 500;
  // The date text changes once a second; most heads reuse it.
  static thread_local std::time_t cachedWhen = -1;
  static thread_local std::string cachedDate;
  if (when != cachedWhen) {
    cachedDate = HttpDate(when);
    cachedWhen = when;
  }
  char code[4] = {static_cast<char>('0' + status / 100), static_cast<char>('0' + status / 10 % 10),
                  static_cast<char>('0' + status % 10), 0};
  out->reserve(out->size() + 160 + contentTypeLength + extraLength);
  out->append("HTTP/1.1 ", 9).append(code, 3).append(" ", 1).append(HttpReasonPhrase(status)).append("\r\n", 2);
  if (contentTypeLength > 0)
    out->append("Content-Type: ", 14).append(contentType, contentTypeLength).append("\r\n", 2);
  out->append("Date: ", 6).append(cachedDate).append("\r\n", 2);
  if (keepAlive)
    out->append("Connection: keep-alive\r\n", 24);
  else
    out->append("Connection: close\r\n", 19);
  if (status == 401) out->append("WWW-Authenticate: Basic realm=\"Vela\"\r\n");
  out->append(extra, extraLength);
  out->append("\r\n", 2);
}

std::string BuildResponseHead(int status, const std::string& contentType, std::time_t when,
                              const std::string& extra, bool keepAlive) {
  std::string head;
  AppendResponseHead(status, contentType.data(), contentType.size(), when, extra.data(), extra.size(), keepAlive,
                     &head);
  return head;
}

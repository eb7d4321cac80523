// Prolog scanning: byte order mark, XML declaration, white space, comments
// and processing instructions up to the first element or declaration.
#include "engine/parse/PrologScan.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsAsciiNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool StartsWith(const char* data, std::size_t size, std::size_t at, const char* text) {
  std::size_t n = std::strlen(text);
  return size - at >= n && std::memcmp(data + at, text, n) == 0;
}

// Offset of `text` at or after `at`, or `size` when it does not occur.
std::size_t Find(const char* data, std::size_t size, std::size_t at, const char* text) {
  std::size_t n = std::strlen(text);
  while (at + n <= size) {
    const void* hit = std::memchr(data + at, text[0], size - at - n + 1);
    if (hit == nullptr) return size;
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    if (std::memcmp(data + at, text, n) == 0) return at;
    ++at;
  }
  return size;
}

// Equal ignoring ASCII case, or (prefix) starting so.
bool SameLower(std::string_view text, std::string_view lower, bool prefix = false) {
  if (prefix ? text.size() < lower.size() : text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Encodings in which every byte below 0x80 is the ASCII character, so that
// markup cannot hide behind the declaration.
bool AsciiCompatible(std::string_view name) {
  return SameLower(name, "utf-8") || SameLower(name, "utf8") || SameLower(name, "us-ascii") ||
         SameLower(name, "ascii") || SameLower(name, "latin1") || SameLower(name, "iso-8859-", true) ||
         SameLower(name, "windows-", true);
}

// The XML declaration's encoding acceptable for the scan (none given is).
bool DeclarationEncodingOk(const char* data, std::size_t begin, std::size_t end) {
  std::string_view decl(data + begin, end - begin);
  std::size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return true;
  at = decl.find_first_of("\"'", at);
  if (at == std::string_view::npos) return false;
  std::size_t close = decl.find(decl[at], at + 1);
  if (close == std::string_view::npos) return false;
  return AsciiCompatible(decl.substr(at + 1, close - at - 1));
}

}  // namespace

PrologKind ScanProlog(const char* data, std::size_t size) {
  std::size_t at = 0;
  if (StartsWith(data, size, 0, "\xEF\xBB\xBF")) at = 3;
  bool first = true;
  for (;;) {
    while (at < size && IsSpace(data[at])) ++at;
    if (at >= size) return PROLOG_PLAIN;  // no root element: the parser says so
    if (data[at] != '<' || at + 1 >= size) return PROLOG_UNSURE;
    char next = data[at + 1];
    if (next == '?') {
      std::size_t end = Find(data, size, at + 2, "?>");
      if (end == size) return PROLOG_PLAIN;  // unterminated: not well-formed
      if (first && StartsWith(data, size, at, "<?xml") && !DeclarationEncodingOk(data, at, end))
        return PROLOG_UNSURE;
      at = end + 2;
    } else if (StartsWith(data, size, at, "<!--")) {
      std::size_t end = Find(data, size, at + 4, "-->");
      if (end == size) return PROLOG_PLAIN;
      at = end + 3;
    } else if (StartsWith(data, size, at, "<!DOCTYPE")) {
      return PROLOG_DOCTYPE;
    } else if (next == '!') {
      return PROLOG_UNSURE;
    } else {
      return IsAsciiNameStart(next) ? PROLOG_PLAIN : PROLOG_UNSURE;
    }
    first = false;
  }
}

namespace {

// A reader over one line of a declaration; every step fails at its end.
struct DeclReader {
  const char* p;
  const char* end;

  bool Blanks() {
    const char* start = p;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    return p > start;
  }
  bool Text(std::string_view text) {
    if (static_cast<std::size_t>(end - p) < text.size() || std::memcmp(p, text.data(), text.size()) != 0) return false;
    p += text.size();
    return true;
  }
  // name Eq quoted-value, the value one of the lower-case choices (any case
  // when fold is set).
  bool Attribute(std::string_view name, std::initializer_list<std::string_view> choices, bool fold) {
    if (!Text(name)) return false;
    Blanks();
    if (!Text("=")) return false;
    Blanks();
    if (p >= end || (*p != '"' && *p != '\'')) return false;
    char quote = *p++;
    const char* close = static_cast<const char*>(std::memchr(p, quote, static_cast<std::size_t>(end - p)));
    if (close == nullptr) return false;
    std::string_view value(p, static_cast<std::size_t>(close - p));
    p = close + 1;
    for (std::string_view choice : choices)
      if (fold ? SameLower(value, choice) : value == choice) return true;
    return false;
  }
};

}  // namespace

std::size_t PlainDeclarationLength(const char* data, std::size_t size) {
  DeclReader r{data, data + size};
  if (!r.Text("<?xml") || !r.Blanks() || !r.Attribute("version", {"1.0"}, false)) return 0;
  bool blank = r.Blanks();
  if (blank && r.p < r.end && *r.p == 'e') {
    if (!r.Attribute("encoding", {"utf-8"}, true)) return 0;
    blank = r.Blanks();
  }
  if (blank && r.p < r.end && *r.p == 's') {
    if (!r.Attribute("standalone", {"yes", "no"}, false)) return 0;
    r.Blanks();
  }
  if (!r.Text("?>")) return 0;
  std::size_t length = static_cast<std::size_t>(r.p - data);
  // A second declaration would become the first one.
  if (size - length >= 5 && std::memcmp(data + length, "<?xml", 5) == 0) return 0;
  return length;
}

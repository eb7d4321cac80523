// UTF-16 to UTF-8 conversion without the process locale: texts of any length,
// any character, no intermediate buffer.
#include "engine/parse/Utf8Text.h"

namespace {

void PutCodePoint(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

void AppendUtf8(const char16_t* text, std::size_t length, std::string& out) {
  out.reserve(out.size() + length);
  std::size_t i = 0;
  while (i < length) {
    // Runs of ASCII, nearly all of a SOAP message, are narrowed in one
    // step rather than pushed a character at a time.
    std::size_t run = i;
    while (run < length && text[run] < 0x80) ++run;
    if (run > i) {
      std::size_t at = out.size();
      out.resize(at + (run - i));
      char* to = &out[at];
      for (; i < run; ++i) *to++ = static_cast<char>(text[i]);
      if (i == length) break;
    }
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    PutCodePoint(c, out);
    ++i;
  }
}

void AppendUtf8(const char16_t* text, std::string& out) {
  if (text == nullptr) return;
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  AppendUtf8(text, n, out);
}

std::string ToUtf8(const char16_t* text) {
  std::string out;
  AppendUtf8(text, out);
  return out;
}

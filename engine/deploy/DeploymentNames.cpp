// Checks of names an administrator sends.
#include "engine/deploy/DeploymentNames.h"

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Length of the well-formed UTF-8 sequence of a character beyond ASCII at
// `i`, or 0.
size_t Utf8Length(const std::string& text, size_t i) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  // The lead byte alone decides the length: 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. A stray
  // continuation byte such as 0x80 gives 0, and so do 0xC0 and 0xC1. Leads from 0xF5 up come out
  // as 3 here and are refused by the next check.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  // The bound is checked before any following byte is read, so a sequence cut off by the end of
  // the text gives 0.
  if (lead >= 0xF5 || length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if (lead == 0xE0 && second < 0xA0) return 0;                   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;                  // surrogates
  if (lead == 0xF0 && second < 0x90) return 0;                   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;                  // beyond U+10FFFF
  return length;
}

}  // namespace

bool IsPlainServiceName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  // This goes byte by byte, so a letter beyond ASCII is refused here although IsXmlNcName accepts
  // it.
  for (unsigned char c : name)
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

bool IsXmlNcName(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      size_t length = Utf8Length(name, i);
      if (length == 0) return false;
      i += length;
      continue;
    }
    bool first = i == 0;
    // Only the first position is stricter: "a1" passes, "1a" and "-a" do not.
    if (!IsAsciiLetter(c) && c != '_' && (first || (!IsDigit(c) && c != '.' && c != '-'))) return false;
    ++i;
  }
  return true;
}

bool IsWritableLibraryPath(const std::string& path) {
  if (path.empty()) return false;
  for (size_t i = 0; i < path.size();) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // Tab, newline and an embedded null byte are refused too; a space (0x20) passes.
    if (c < 0x20 || c == 0x7f) return false;
    if (c >= 0x80) {
      size_t length = Utf8Length(path, i);
      if (length == 0) return false;
      i += length;
      continue;
    }
    ++i;
  }
  return true;
}

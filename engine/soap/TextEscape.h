// Which bytes element text cannot carry as they are, and what each becomes.
// A carriage return written raw would reach the client as a line feed;
// other control characters no XML 1.0 reader accepts in any form, so one
// that got this far (the serializer refuses them where it can) becomes
// U+FFFD rather than an answer the client must reject. A table, not
// strcspn: that builds its own table from the set on every call, for values
// mostly a few bytes long.
#ifndef VELA_SOAP_TEXTESCAPE_H
#define VELA_SOAP_TEXTESCAPE_H

#include <cstddef>

struct TextEscape {
  bool special[256] = {};  // the terminating NUL counts as special
  constexpr TextEscape() {
    for (int c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n';
    special[static_cast<int>('<')] = special[static_cast<int>('>')] = special[static_cast<int>('&')] = true;
    special[static_cast<int>('"')] = special[static_cast<int>('\'')] = true;
  }

  // The first special byte at or after p.
  const char* SkipPlain(const char* p) const {
    while (!special[static_cast<unsigned char>(*p)]) ++p;
    return p;
  }

  // What a special byte other than NUL is written as; its length in *length.
  static const char* Replacement(char c, size_t* length) {
    switch (c) {
      case '<': *length = 4; return "&lt;";
      case '>': *length = 4; return "&gt;";
      case '&': *length = 5; return "&amp;";
      case '"': *length = 6; return "&quot;";
      case '\'': *length = 6; return "&apos;";
      case '\r': *length = 5; return "&#xD;";
      default: *length = 3; return "\xEF\xBF\xBD";
    }
  }
};

constexpr TextEscape kTextEscape;

#endif

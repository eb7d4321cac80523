// Which bytes of UTF-8 text an XML 1.0 document can carry: every control
// character but tab, line feed and carriage return is forbidden, even as a
// character reference.
#ifndef VELA_SOAP_XMLCHARS_H
#define VELA_SOAP_XMLCHARS_H

#include <cstddef>

inline bool IsXml10Forbidden(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// True when the text holds no forbidden character.
inline bool FitsXml10(const char* text) {
  if (text == nullptr) return true;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);; ++p) {
    if (*p >= 0x20) continue;  // most bytes: one test
    if (*p == 0) return true;
    if (IsXml10Forbidden(*p)) return false;
  }
}

#endif

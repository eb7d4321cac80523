// Parser text conversion without length limits.
#include "engine/deploy/XmlText.h"

#include <xercesc/util/TransService.hpp>

// Transcodes to UTF-8 through a temporary buffer and copies it by length, so no fixed size cuts
// long values.
std::string XmlText(const XMLCh* text) {
  if (!text || !*text) return std::string();
  try {
    xercesc::TranscodeToStr utf8(text, "UTF-8");
    return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
  } catch (...) {
    return std::string();
  }
}

// The attribute count scan: one pass, no allocation.
#include "engine/parse/AttributeScan.h"

#include <cstring>

namespace {

// Position just past `end` at or after p, or `last` when there is none.
const char* After(const char* p, const char* last, const char* end) {
  std::size_t n = std::strlen(end);
  while (p < last) {
    const char* hit = static_cast<const char*>(std::memchr(p, end[0], static_cast<std::size_t>(last - p)));
    if (hit == nullptr) return last;
    // The length test comes first so that memcmp cannot read beyond `last`.
    if (static_cast<std::size_t>(last - hit) >= n && std::memcmp(hit, end, n) == 0) return hit + n;
    // Moving on by one byte keeps overlapping candidates: in "--->" the match for "-->" starts at
    // the second dash.
    p = hit + 1;
  }
  return last;
}

bool StartsWith(const char* p, const char* last, const char* text) {
  std::size_t n = std::strlen(text);
  return static_cast<std::size_t>(last - p) >= n && std::memcmp(p, text, n) == 0;
}

}  // namespace

bool AttributesWithin(const char* data, std::size_t size, std::size_t limit) {
  const char* p = data;
  const char* last = data + size;
  while (p < last) {
    const char* open = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(last - p)));
    if (open == nullptr) return true;
    p = open + 1;
    if (StartsWith(p, last, "!--")) {
      // The search starts after the opener, so the dashes of "<!--" cannot serve as part of the
      // closing "-->".
      p = After(p + 3, last, "-->");
    } else if (StartsWith(p, last, "![CDATA[")) {
      p = After(p + 8, last, "]]>");
    } else if (StartsWith(p, last, "?")) {
      p = After(p + 1, last, "?>");
    } else {
      // A tag: count '=' until its '>', skipping quoted values.
      std::size_t count = 0;
      while (p < last && *p != '>') {
        char c = *p++;
        // Skipping the whole quoted value keeps a '>' in it from ending the tag and an '=' from
        // being counted. Without a closing quote, the scan ends here and returns true.
        if (c == '"' || c == '\'') {
          const char* close = static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(last - p)));
          p = close == nullptr ? last : close + 1;
        } else if (c == '=' && ++count > limit) {
          return false;
        }
      }
    }
  }
  return true;
}

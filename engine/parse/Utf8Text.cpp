// UTF-16 to UTF-8 conversion without the process locale: texts of any length,
// any character, no intermediate buffer.
#include "engine/parse/Utf8Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Narrows the ASCII code units at the start of text into to; the number done.
std::size_t NarrowAscii(const char16_t* text, std::size_t length, char* to) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= length; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 8));
    __m128i bits = _mm_and_si128(_mm_or_si128(a, b), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(bits, zero)) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(a, b));
  }
#endif
  for (; i < length && text[i] < 0x80; ++i) to[i] = static_cast<char>(text[i]);
  return i;
}

}  // namespace

void AppendUtf8(const char16_t* text, std::size_t length, std::string& out) {
  // Nearly all of a SOAP message is ASCII: it is narrowed in place (short
  // texts through a local buffer, which spares the string's zero fill), and
  // only what follows the first other character takes the general path.
  if (length <= 64) {
    char narrow[64];
    if (NarrowAscii(text, length, narrow) == length) {
      out.append(narrow, length);
      return;
    }
  }
  std::size_t at = out.size();
  out.resize(at + length);
  std::size_t i = NarrowAscii(text, length, &out[at]);
  if (i == length) return;
  out.resize(at + i);
  while (i < length) {
    char32_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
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
  // Names and namespace URIs: short, and narrowed while they are measured.
  char narrow[64];
  std::size_t n = 0;
  for (; n < sizeof narrow && text[n] != 0 && text[n] < 0x80; ++n) narrow[n] = static_cast<char>(text[n]);
  if (n < sizeof narrow && text[n] == 0) {
    out.append(narrow, n);
    return;
  }
  while (text[n] != 0) ++n;
  AppendUtf8(text, n, out);
}

std::string ToUtf8(const char16_t* text) {
  std::string out;
  AppendUtf8(text, out);
  return out;
}

// Conversion of the parser's UTF-16 text to the engine's 8-bit (UTF-8) text.
#ifndef VELA_PARSE_UTF8TEXT_H
#define VELA_PARSE_UTF8TEXT_H

#include <cstddef>
#include <string>

// Appends `length` UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf8(const char16_t* text, std::size_t length, std::string& out);
// Appends a zero-terminated UTF-16 text; null appends nothing.
void AppendUtf8(const char16_t* text, std::string& out);
// The zero-terminated UTF-16 text as UTF-8; "" for null.
std::string ToUtf8(const char16_t* text);

#endif

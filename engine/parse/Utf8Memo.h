// The UTF-8 form of a UTF-16 text, kept for the next text that is the same:
// requests repeat their envelope prefix, namespaces and method names.
#ifndef VELA_PARSE_UTF8MEMO_H
#define VELA_PARSE_UTF8MEMO_H

#include <cstddef>
#include <string>

class Utf8Memo {
 public:
  // Texts longer than this are converted each time and not held on to.
  static constexpr std::size_t kMostKept = 256;

  // The zero-terminated text ("" for null) as UTF-8; valid until the next call.
  const std::string& Of(const char16_t* text);

 private:
  std::u16string key_;
  std::string value_;
  bool held_ = false;  // value_ is key_'s form
};

#endif

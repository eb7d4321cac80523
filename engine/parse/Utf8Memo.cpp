// The UTF-8 form of a UTF-16 text, kept for the next text that is the same.
#include "engine/parse/Utf8Memo.h"

#include "engine/parse/Utf8Text.h"

const std::string& Utf8Memo::Of(const char16_t* text) {
  if (text == nullptr) text = u"";
  if (held_) {
    std::size_t i = 0;
    while (i < key_.size() && text[i] == key_[i]) ++i;
    if (i == key_.size() && text[i] == 0) return value_;
  }
  // A long text's storage goes with the next call.
  if (value_.capacity() > 3 * kMostKept) std::string().swap(value_);
  std::size_t length = std::char_traits<char16_t>::length(text);
  value_.clear();
  AppendUtf8(text, length, value_);
  held_ = length <= kMostKept;
  if (held_) key_.assign(text, length);
  return value_;
}

// UTF-16 to UTF-8: runs of ASCII around every width of character (short and
// long runs), surrogate pairs, and lone surrogates, which become U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "engine/parse/Utf8Memo.h"
#include "engine/parse/Utf8Text.h"

namespace {

TEST(Utf8Text, Conversions) {
  const struct {
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"plain ascii text", "plain ascii text"},
      {u"\u00e9", "\xC3\xA9"},
      {u"caf\u00e9 au lait", "caf\xC3\xA9 au lait"},
      {u"a\u20acb\u00e9c", "a\xE2\x82\xAC" "b\xC3\xA9" "c"},
      {u"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
      {std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD" "b"},
      {std::u16string(u"ab") + char16_t(0xDC00), "ab\xEF\xBF\xBD"},
      {std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD"},
      // Past, at and inside the blocks that ASCII is narrowed in.
      {u"0123456789abcdefghijklmnopqrstuvwxyz", "0123456789abcdefghijklmnopqrstuvwxyz"},
      {u"0123456789abcde\u00e9", "0123456789abcde\xC3\xA9"},
      {u"0123456789abcdef\u00e9g", "0123456789abcdef\xC3\xA9g"},
      {u"0123456789abcdefghijklmnopq\u20acrstuvwxyz0123456789",
       "0123456789abcdefghijklmnopq\xE2\x82\xACrstuvwxyz0123456789"},
      {u"0123456789abcde\U0001F600", "0123456789abcde\xF0\x9F\x98\x80"},
      {u"\u00ff0123456789abcdefghij", "\xC3\xBF" "0123456789abcdefghij"},
  };
  for (const auto& c : cases) {
    std::string out = "kept:";
    AppendUtf8(c.text.data(), c.text.size(), out);
    EXPECT_EQ("kept:" + c.utf8, out) << c.utf8;
    EXPECT_EQ(c.utf8, ToUtf8(c.text.c_str()));
  }
}

// A memo answers each text with its own form, whatever came before it.
TEST(Utf8MemoTest, EveryTextGetsItsOwnForm) {
  const std::u16string longText(Utf8Memo::kMostKept + 1, u'l');
  const std::u16string prefixOfLong(Utf8Memo::kMostKept, u'l');
  const char16_t* texts[] = {u"Envelope", u"Envelope", u"Envelop", u"Envelope2", u"", nullptr,
                             u"caf\u00e9", longText.c_str(), longText.c_str(), prefixOfLong.c_str(),
                             longText.c_str(), u"Envelope"};
  Utf8Memo memo;
  for (const char16_t* text : texts) EXPECT_EQ(ToUtf8(text), memo.Of(text));
}

}  // namespace

// Bodies built to hurt the next request: one that would make the reused
// parser grow its tables is refused or leaves them behind.
#include "tests/parse/RequestFixture.h"

namespace {

// One element carrying `count` attributes.
std::string ManyAttributes(int count) {
  std::string attributes;
  for (int i = 0; i < count; ++i) attributes += " a" + std::to_string(i) + "=''";
  return Call("echoString", "<s" + attributes + ">x</s>");
}

}  // namespace

TEST_F(DeserializerTest, ManyAttributesLeaveTheParserAsItWas) {
  const std::string normal = Call("echoString", "<s xsi:type='xsd:string'>hello</s>");
  ParseOk(normal);
  ParseOk(normal);
  const std::size_t before = deser_.ParserHeldBytes();
  for (int count : {250, 20000, 350000}) {
    std::string hostile = ManyAttributes(count);
    ASSERT_LT(hostile.size(), SoapDeSerializer::kMaxBodySize);
    EXPECT_EQ(count <= 250 ? 0 : -1, Parse(hostile)) << count << " attributes";
    ParseOk(normal);
    EXPECT_STREQ("hello", deser_.GetString());
    EXPECT_LE(deser_.ParserHeldBytes(), before + 256 * 1024) << count << " attributes";
  }
}

// Attributes are counted in tags only: the same characters in text, quoted
// values, comments and CDATA sections do not count.
TEST_F(DeserializerTest, AttributeBoundCountsOnlyAttributes) {
  std::string equals(5000, '=');
  ParseOk(Call("echoString", "<s a='" + equals + "'>" + equals + "<![CDATA[" + equals + "]]><!--" + equals +
                                 "--></s>"));
  EXPECT_EQ(equals + equals, deser_.GetString());
}

// Reading single values: document order, head parameters, typed and untyped
// values, the wrapping cursor, and character data arriving whole.
#include <cmath>
#include <string>
#include <vector>

#include "tests/parse/RequestFixture.h"

#include "engine/soap/SoapMethod.h"

// Parses small SOAP bodies and reads them back from deser_ in two ways. GetParam hands out the
// next parameter itself, so its type, type name and text can be checked, while the typed getters
// take the next value and convert it. Both move the same cursor, so the order of calls in a test
// must follow the order of elements in its body. The later tests turn to character data, to how
// xsi:type prefixes resolve within and across requests, and to a UTF-16 body read against its
// ASCII twin.
TEST_F(DeserializerTest, EchoIntReadsValueThenZeroThenWrapsAround) {
  ParseOk(Call("echoInt", "<inputInteger xsi:type=\"xsd:int\">42</inputInteger>"));
  EXPECT_STREQ("echoInt", deser_.GetMethodName());
  EXPECT_EQ(42, deser_.GetInt());
  EXPECT_EQ(0, deser_.GetInt());  // past the last parameter
  EXPECT_EQ(42, deser_.GetInt());  // the cursor starts again
  ASSERT_NE(nullptr, deser_.GetMethod());
  EXPECT_EQ("ns1", deser_.GetMethod()->GetPrefix());
  EXPECT_EQ("http://soapinterop.org/", deser_.GetMethod()->GetUri());
}

// An element without xsi:type is XSD_UNKNOWN but keeps its text, and an empty element reads as an
// empty string, not null. The fourth GetParam returns null because the three parameters are used
// up.
TEST_F(DeserializerTest, TypedAndUntypedParametersInDocumentOrder) {
  ParseOk(Call("m", "<a xsi:type='xsd:int'>5</a><b>x</b><c/>"));
  IParam* a = deser_.GetParam();
  IParam* b = deser_.GetParam();
  IParam* c = deser_.GetParam();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(XSD_INT, a->GetType());
  EXPECT_EQ(5, a->GetInt());
  EXPECT_EQ(XSD_UNKNOWN, b->GetType());
  EXPECT_STREQ("x", b->GetString());
  EXPECT_STREQ("", c->GetString());
  EXPECT_EQ(nullptr, deser_.GetParam());
}

// The compound element takes a place of its own: the sequence is head of s, 1, 2, 3, end. Without
// the first GetParam, the first GetInt would land on the head instead of on 1.
TEST_F(DeserializerTest, CompoundElementYieldsHeadBeforeItsChildren) {
  ParseOk(Call("m", "<s><a>1</a><b>2</b></s><t>3</t>"));
  IParam* head = deser_.GetParam();
  ASSERT_NE(nullptr, head);
  EXPECT_EQ(1, deser_.GetInt());
  EXPECT_EQ(2, deser_.GetInt());
  EXPECT_EQ(3, deser_.GetInt());
  EXPECT_EQ(nullptr, deser_.GetParam());
}

// Here there is no separate head to skip, unlike a compound whose first child has another name:
// one GetInt gives 1 and the list is at its end.
TEST_F(DeserializerTest, SameNamedFirstChildMergesWithItsParent) {
  ParseOk(Call("m", "<a><a>1</a></a>"));
  EXPECT_EQ(1, deser_.GetInt());
  EXPECT_EQ(nullptr, deser_.GetParam());
}

// Each getter consumes one element, so the calls below must keep the order of the body. The value
// 4000000000 is above 2147483647 and so needs the unsigned getter.
TEST_F(DeserializerTest, GettersConvertUntypedTextAndRetypedValuesFromTheirText) {
  ParseOk(Call("m",
               "<i>-17</i><u>4000000000</u><f>1.5</f><d xsi:type='xsd:float'>2.25</d>"
               "<l xsi:type='xsd:long'>123456</l><s>hello</s><dt>2026-12-22T01:02:03Z</dt>"
               "<dur>P0Y0M1DT1H1M1S</dur><bad>12abc</bad>"));
  EXPECT_EQ(-17, deser_.GetInt());
  EXPECT_EQ(4000000000u, deser_.GetUnsignedInt());
  EXPECT_FLOAT_EQ(1.5f, deser_.GetFloat());
  // Declared float, read as decimal: the number sent, not the float's bytes.
  EXPECT_DOUBLE_EQ(2.25, deser_.GetDecimal());
  EXPECT_EQ(123456, deser_.GetInt());
  EXPECT_STREQ("hello", deser_.GetString());
  struct tm t = deser_.GetDateTime();
  // The struct tm fields count years from 1900 and months from 0, so 2026 is 126 and December is
  // 11.
  EXPECT_EQ(126, t.tm_year);
  EXPECT_EQ(11, t.tm_mon);
  EXPECT_EQ(22, t.tm_mday);
  EXPECT_EQ(1, t.tm_hour);
  EXPECT_EQ(3, t.tm_sec);
  // One day, one hour, one minute and one second: 86400 + 3600 + 60 + 1 = 90061 seconds.
  EXPECT_EQ(90061, deser_.GetDuration());
  // Conversion stops at the first character that is not a digit, so "12abc" gives 12 and not 0.
  EXPECT_EQ(12, deser_.GetInt());
}

// With no parameter at all GetString gives null, which tells this case from an empty element. The
// date comes back with day 0, a value no real date has.
TEST_F(DeserializerTest, GettersWithoutParameterGiveZeroValues) {
  ParseOk(Call("echoVoid", ""));
  EXPECT_EQ(0, deser_.GetInt());
  EXPECT_EQ(0.0, deser_.GetDouble());
  EXPECT_EQ(nullptr, deser_.GetString());
  struct tm t = deser_.GetDateTime();
  EXPECT_EQ(0, t.tm_year);
  EXPECT_EQ(0, t.tm_mday);
  EXPECT_EQ(0, t.tm_hour);
}

TEST_F(DeserializerTest, BooleansReadAsOneAndZero) {
  struct Case {
    const char* element;
    int expected;
  } cases[] = {
      {"<b xsi:type='xsd:boolean'>true</b>", 1}, {"<b xsi:type='xsd:boolean'>false</b>", 0},
      {"<b xsi:type='xsd:boolean'>1</b>", 1},    {"<b xsi:type='xsd:boolean'>0</b>", 0},
      {"<b>true</b>", 1},                        {"<b>false</b>", 0},
  };
  for (const Case& c : cases) {
    ParseOk(Call("echoBoolean", c.element));
    EXPECT_EQ(c.expected, deser_.GetBool()) << c.element;
    // echoBoolean reads with GetInt; a declared boolean keeps its meaning.
    if (std::string(c.element).find("xsi:type") != std::string::npos) {
      // The body is parsed again because GetBool has already consumed its only parameter; a GetInt
      // straight after it would report the end as 0, even for true.
      ParseOk(Call("echoBoolean", c.element));
      EXPECT_EQ(c.expected, deser_.GetInt()) << c.element;
    }
  }
}

// The reference &#233; must come out as the two UTF-8 bytes C3 A9. Markup inside the CDATA section
// stays text and joins the characters after it in one value.
TEST_F(DeserializerTest, TextArrivesWholeWithEntitiesAndAnyLength) {
  std::string longText(300, 'x');
  longText += "&amp;&lt;&gt;&quot;&apos;&#233;";
  ParseOk(Call("echoString", "<s>a&amp;b</s><t>" + longText + "</t><u><![CDATA[<raw>]]> tail</u>"));
  EXPECT_STREQ("a&b", deser_.GetString());
  EXPECT_EQ(std::string(300, 'x') + "&<>\"'\xC3\xA9", deser_.GetString());
  EXPECT_STREQ("<raw> tail", deser_.GetString());
}

TEST_F(DeserializerTest, TextLongerThanOneParserBufferArrivesWhole) {
  std::string big;
  // An entity at every seventh position makes the body text longer than its value: 2858 entities
  // of five bytes and 17142 plain characters are 31432 bytes, which decode to 20000.
  for (int i = 0; i < 20000; ++i) big += (i % 7 == 0) ? "&amp;" : "y";
  ParseOk(Call("echoString", "<s>" + big + "</s>"));
  const char* text = deser_.GetString();
  ASSERT_NE(nullptr, text);
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += (i % 7 == 0) ? "&" : "y";
  EXPECT_EQ(expected, text);
}

// Covers UTF-8 sequences of two, three and four bytes, which must come back byte for byte.
TEST_F(DeserializerTest, NonAsciiTextIsUtf8) {
  ParseOk(Call("echoString", "<s>gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80</s>"));
  EXPECT_STREQ("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", deser_.GetString());
}

// The prefix may be declared on the very element whose xsi:type uses it. A type from another
// namespace becomes USER_TYPE, and its local name, without the prefix, is kept as the type name.
TEST_F(DeserializerTest, XsiTypeResolvesThroughPrefixesDeclaredAnywhere) {
  ParseOk(Call("m",
               "<a xmlns:q='http://www.w3.org/2001/XMLSchema' xsi:type='q:double'>0.5</a>"
               "<b xsi:type='zz:int'>7</b>"  // undeclared prefix: no type
               "<c xmlns:t='urn:types' xsi:type='t:Point'/>"));
  IParam* a = deser_.GetParam();
  IParam* b = deser_.GetParam();
  IParam* c = deser_.GetParam();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(XSD_DOUBLE, a->GetType());
  EXPECT_DOUBLE_EQ(0.5, a->GetDouble());
  EXPECT_EQ(XSD_UNKNOWN, b->GetType());
  EXPECT_EQ(USER_TYPE, c->GetType());
  EXPECT_EQ("Point", c->GetTypeName());
}

TEST_F(DeserializerTest, OneTypeTextMeansWhatItsPrefixMeansThere) {
  // The same xsi:type text, with its prefix bound differently, undeclared,
  // then bound again.
  ParseOk(Call("m",
               "<a xmlns:p='http://www.w3.org/2001/XMLSchema' xsi:type='p:int'>1</a>"
               "<b xmlns:p='urn:types' xsi:type='p:int'>2</b>"
               "<c xsi:type='p:int'>3</c>"
               "<d xmlns:p='http://www.w3.org/2001/XMLSchema' xsi:type='p:int'>4</d>"));
  // A declaration ends with its element, so p means nothing on c although both siblings before it
  // declared it. A lookup keyed on the text "p:int" alone would give b and c the type of a.
  IParam* a = deser_.GetParam();
  IParam* b = deser_.GetParam();
  IParam* c = deser_.GetParam();
  IParam* d = deser_.GetParam();
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(XSD_INT, a->GetType());
  EXPECT_EQ(USER_TYPE, b->GetType());
  EXPECT_EQ("int", b->GetTypeName());
  EXPECT_EQ(XSD_UNKNOWN, c->GetType());
  EXPECT_EQ(XSD_INT, d->GetType());
}

// The same deserializer reads all the requests, so a meaning kept from one body would show up in
// the next. The last namespace begins with the whole XML Schema namespace, so comparing only that
// leading part would wrongly give XSD_INT.
TEST_F(DeserializerTest, OneTypeTextMeansWhatItsPrefixMeansInEachRequest) {
  const struct {
    const char* params;
    XsdType type;
  } requests[] = {
      {"<a xmlns:p='http://www.w3.org/2001/XMLSchema' xsi:type='p:int'>1</a>", XSD_INT},
      {"<a xmlns:p='urn:types' xsi:type='p:int'>1</a>", USER_TYPE},
      {"<a xsi:type='p:int'>1</a>", XSD_UNKNOWN},
      {"<a xmlns:p='http://www.w3.org/2001/XMLSchema' xsi:type='p:int'>1</a>", XSD_INT},
      {"<a xmlns:p='http://www.w3.org/2001/XMLSchema-instance' xsi:type='p:int'>1</a>", USER_TYPE},
  };
  for (const auto& r : requests) {
    ParseOk(Call("m", r.params));
    IParam* a = deser_.GetParam();
    ASSERT_NE(nullptr, a) << r.params;
    EXPECT_EQ(r.type, a->GetType()) << r.params;
  }
}

// The full scanner (here for a UTF-16 body) reports elements as the fast one
// does: empty elements, nested declarations, repeated names.
TEST_F(DeserializerTest, BothScannersReadTheSameParameters) {
  std::string params =
      "<a xsi:type='xsd:int'>1</a><e/><s xmlns:t='urn:t' xsi:type='t:T'><x>2</x><x/><y xsi:type='t:U'>3</y></s>"
      "<b xsi:type='xsd:boolean'>true</b>";
  std::string ascii = Call("m", params);
  std::string wide = "\xFF\xFE";
  // Builds little-endian UTF-16 by putting a zero byte after each character, which works only
  // because the body is pure ASCII. The original declaration is cut off after its "?>" and
  // replaced by one that names UTF-16.
  for (char c : "<?xml version='1.0' encoding='UTF-16'?>" + ascii.substr(ascii.find("?>") + 2)) {
    wide += c;
    wide += '\0';
  }
  std::vector<std::string> seen[2];
  int i = 0;
  for (const std::string* body : {&ascii, &wide}) {
    ParseOk(*body);
    while (IParam* p = deser_.GetParam())
      seen[i].push_back(std::to_string(p->GetType()) + ":" + p->GetTypeName() + ":" + p->GetString());
    ++i;
  }
  // Seven entries: a, e, the head of s, its children x, x and y, then b. The count also keeps two
  // empty lists from passing as equal.
  EXPECT_EQ(7u, seen[0].size());
  EXPECT_EQ(seen[0], seen[1]);
}

// Parameter values: text to value (lazy conversion) and value to text, for
// every basic type, and the writer's element text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "engine/soap/BasicTypeWriter.h"
#include "engine/soap/Param.h"
#include "engine/soap/SoapSerializer.h"
#include "engine/soap/TypeNameMap.h"
#include "engine/soap/TypeNameOf.h"
#include "tests/soap/CapturedResponse.h"

namespace {

// Reads the parameter through the getter of `type` (which fixes the type and
// converts the text), then writes it and returns the element's content.
std::string ReadThenWrite(const char* text, XsdType type) {
  // The unknown type comes first so that SetValueText keeps the raw text and the getter in the
  // switch does the conversion.
  Param p;
  p.SetType(XSD_UNKNOWN);
  p.SetValueText(text);
  // The returned values are dropped; the getters are called for their side effect of fixing type
  // and value. A type without a case stays XSD_UNKNOWN and fails the type check below.
  switch (type) {
    case XSD_INT: p.GetInt(); break;
    case XSD_UNSIGNEDINT: p.GetUnsignedInt(); break;
    case XSD_SHORT: p.GetShort(); break;
    case XSD_UNSIGNEDSHORT: p.GetUnsignedShort(); break;
    case XSD_CHAR: p.GetChar(); break;
    case XSD_UNSIGNED_CHAR: p.GetUnsignedChar(); break;
    case XSD_LONG: p.GetLong(); break;
    case XSD_INTEGER: p.GetInteger(); break;
    case XSD_UNSIGNEDLONG: p.GetUnsignedLong(); break;
    case XSD_FLOAT: p.GetFloat(); break;
    case XSD_DOUBLE: p.GetDouble(); break;
    case XSD_DECIMAL: p.GetDecimal(); break;
    case XSD_BOOL: p.GetBool(); break;
    case XSD_STRING: p.GetString(); break;
    case XSD_HEXBINARY: p.GetHexBinary(); break;
    case XSD_BASE64BINARY: p.GetBase64Binary(); break;
    case XSD_DURATION: p.GetDuration(); break;
    case XSD_DATETIME: p.GetDateTime(); break;
    case XSD_DATE: p.GetDate(); break;
    case XSD_TIME: p.GetTime(); break;
    default: break;
  }
  EXPECT_EQ(p.GetType(), type) << text;
  p.SetName("v");
  // The element goes to the serializer's buffer; the response flushes it.
  SoapSerializer writer;
  CapturedResponse capture;
  p.serialize(writer);
  // No method was created, so the response is the element from the buffer followed by an envelope
  // with the default fault. That is why the element is searched for instead of comparing the whole
  // text.
  writer.WriteResponse(capture.stream());
  const std::string element = capture.text();
  const std::string open = std::string("<v xsi:type=\"xsd:") + TypeNameOf(type) + "\">";
  size_t start = element.find(open);
  // A marker that matches no expected text, so a missing or wrongly typed element fails the
  // comparison with a readable message.
  if (start == std::string::npos) return "<no element>";
  start += open.size();
  // Markup in the value is escaped, so the first "</v>" after the start tag is the real end tag.
  size_t end = element.find("</v>", start);
  return element.substr(start, end - start);
}

// One conversion: the text as received, the type it is read as, and the element content after
// writing it again, which is often a normalized form of the input.
struct TextCase {
  XsdType type;
  const char* text;
  const char* written;
};

// Numbers are read as far as they go, so "12abc" gives 12 and "abc" gives 0. Short types wrap:
// 70000 - 65536 = 4464 and 200 - 256 = -56, whereas the long types stop at their limits. Times are
// written in UTC without fractions, so 23:30 at -01:00 becomes 00:30 on the next day. A leading
// minus on a duration moves to its non-zero fields.
const TextCase kTextCases[] = {
    {XSD_INT, "42", "42"},
    {XSD_INT, "-1", "-1"},
    {XSD_INT, "12abc", "12"},
    {XSD_INT, "abc", "0"},
    {XSD_INT, "true", "0"},
    {XSD_UNSIGNEDINT, "4294967295", "4294967295"},
    {XSD_UNSIGNEDINT, "-1", "4294967295"},
    {XSD_SHORT, "-5", "-5"},
    {XSD_SHORT, "70000", "4464"},  // truncated to 16 bits
    {XSD_UNSIGNEDSHORT, "65535", "65535"},
    {XSD_CHAR, "65", "65"},
    {XSD_CHAR, "-128", "-128"},
    {XSD_CHAR, "200", "-56"},  // truncated to 8 bits
    {XSD_UNSIGNED_CHAR, "255", "255"},
    {XSD_UNSIGNED_CHAR, "256", "0"},
    // long, integer and unsignedLong are 32-bit values
    {XSD_LONG, "-7", "-7"},
    {XSD_LONG, "5000000000", "2147483647"},
    {XSD_LONG, "-5000000000", "-2147483648"},
    {XSD_INTEGER, "123456", "123456"},
    {XSD_INTEGER, "2147483648", "2147483647"},
    {XSD_UNSIGNEDLONG, "4294967295", "4294967295"},
    {XSD_UNSIGNEDLONG, "4294967296", "4294967295"},
    // "%f" when it reads back exactly, otherwise the shortest exact text
    {XSD_FLOAT, "1.5", "1.500000"},
    {XSD_FLOAT, "0.1", "0.100000"},
    {XSD_FLOAT, "1e-7", "1e-07"},
    {XSD_FLOAT, "3.4e38", "3.4e+38"},
    {XSD_DOUBLE, "2.5", "2.500000"},
    {XSD_DOUBLE, "0", "0.000000"},
    {XSD_DOUBLE, "3.141592653589793", "3.141592653589793"},
    {XSD_DOUBLE, "1e-7", "1e-07"},
    {XSD_DOUBLE, "1e300", "1e+300"},
    {XSD_DOUBLE, "-1.7976931348623157e308", "-1.7976931348623157e+308"},
    {XSD_DOUBLE, "INF", "INF"},
    {XSD_DOUBLE, "-INF", "-INF"},
    {XSD_DOUBLE, "NaN", "NaN"},
    {XSD_DECIMAL, "12.25", "12.250000"},
    {XSD_BOOL, "true", "1"},
    {XSD_BOOL, "1", "1"},
    {XSD_BOOL, "false", "0"},
    {XSD_BOOL, "0", "0"},
    {XSD_BOOL, " true ", "1"},
    {XSD_STRING, "a<b&c>d", "a&lt;b&amp;c&gt;d"},
    {XSD_STRING, "\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
    {XSD_STRING, "", ""},
    {XSD_HEXBINARY, "0FB7", "0FB7"},
    {XSD_BASE64BINARY, "AAE=", "AAE="},
    {XSD_DURATION, "P0Y0M1DT1H1M1S", "P0Y0M1DT1H1M1S"},
    {XSD_DURATION, "PT3600S", "P0Y0M0DT1H0M0S"},
    {XSD_DURATION, "P1D", "P0Y0M1DT0H0M0S"},
    {XSD_DURATION, "-P1D", "P0Y0M-1DT0H0M0S"},
    {XSD_DURATION, "P1Y2M3DT4H5M6S", "P1Y2M3DT4H5M6S"},
    {XSD_DATETIME, "2003-09-03T09:23:06Z", "2003-09-03T09:23:06Z"},
    {XSD_DATETIME, "2003-09-03T14:23:06+05:00", "2003-09-03T09:23:06Z"},
    {XSD_DATETIME, "2003-09-03T04:23:06-05:00", "2003-09-03T09:23:06Z"},
    {XSD_DATETIME, "2003-09-03T23:30:00-01:00", "2003-09-04T00:30:00Z"},
    {XSD_DATETIME, "20030903T09:23:06Z", "2003-09-03T09:23:06Z"},
    {XSD_DATETIME, "2003-09-03T09:23:06.123Z", "2003-09-03T09:23:06Z"},
    {XSD_DATETIME, "1969-07-20T20:17:40Z", "1969-07-20T20:17:40Z"},
    {XSD_DATE, "2003-09-03Z", "2003-09-03Z"},
    {XSD_DATE, "20030903Z", "2003-09-03Z"},
    {XSD_TIME, "09:23:06Z", "09:23:06Z"},
    {XSD_TIME, "14:23:06+05:00", "09:23:06Z"},
};

TEST(ParamValue, TextToValueToText) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(ReadThenWrite(c.text, c.type), c.written) << TypeNameOf(c.type) << " '" << c.text << "'";
  }
}

TEST(ParamValue, ConvertsOnceOnFirstTypedRead) {
  Param p;
  p.SetType(XSD_UNKNOWN);
  p.SetValueText("42");
  EXPECT_EQ(p.GetInt(), 42);
  EXPECT_EQ(p.GetType(), XSD_INT);
  // The getter hands back the stored word unchanged; 42 taken as float bits is about 5.9e-44. The
  // first typed read is therefore binding, and a wrong first getter cannot be made good by a
  // second.
  EXPECT_NE(p.GetFloat(), 42.0f);  // no second conversion: the int's bits
  EXPECT_EQ(p.GetType(), XSD_INT);

  Param text;
  text.SetType(XSD_UNKNOWN);
  text.SetValueText("  keep <as> is ");
  EXPECT_STREQ(text.GetString(), "  keep <as> is ");
  EXPECT_EQ(text.GetType(), XSD_STRING);

  Param duration;
  duration.SetType(XSD_UNKNOWN);
  duration.SetValueText("P0Y0M1DT1H1M1S");
  // One day, hour, minute and second: 86400 + 3600 + 60 + 1 = 90061 seconds.
  EXPECT_EQ(duration.GetDuration(), 90061);
  EXPECT_EQ(duration.GetType(), XSD_DURATION);

  Param empty;
  empty.SetType(XSD_UNKNOWN);
  // With no text set, the string getter gives an empty string and not null, so callers can use the
  // result directly.
  EXPECT_STREQ(empty.GetString(), "");
}

TEST(ParamValue, BooleanTextReadsAsOneOnlyThroughTheBooleanType) {
  Param asInt;
  asInt.SetType(XSD_UNKNOWN);
  asInt.SetValueText("true");
  // Read as an int, "true" has no leading digits and gives 0. The word counts as one only if the
  // type is boolean before the conversion.
  EXPECT_EQ(asInt.GetInt(), 0);

  Param typed;  // received with xsi:type xsd:boolean
  typed.SetType(XSD_BOOL);
  // With the type already known, the text is converted right here, so SetValueText can report a
  // bad value at once. GetInt then returns the stored 1.
  EXPECT_EQ(typed.SetValueText("true"), 0);
  EXPECT_EQ(typed.GetInt(), 1);
  EXPECT_TRUE(typed.GetBool());
  EXPECT_EQ(typed.SetValueText("maybe"), -1);
  // A refused text does not keep the earlier value: the parameter was true before "maybe" and
  // reads false after it.
  EXPECT_FALSE(typed.GetBool());

  Param one;
  one.SetType(XSD_UNKNOWN);
  one.SetValueText("1");
  EXPECT_TRUE(one.GetBool());
  EXPECT_EQ(TypeNameMap::Lookup("boolean"), XSD_BOOL);
}

TEST(ParamValue, TypeNameMapHoldsTheRequestTypesOnly) {
  const char* mapped[] = {"int", "unsignedInt", "short", "unsignedShort", "byte", "unsignedByte",
                          "long", "integer", "unsignedLong", "float", "double", "decimal",
                          "string", "duration", "dateTime", "date", "time", "boolean"};
  // Looks up each name and turns the type back into text, which catches both a missing entry and
  // one mapped to a neighbouring type.
  for (const char* name : mapped) {
    XsdType t = TypeNameMap::Lookup(name);
    EXPECT_STREQ(TypeNameOf(t), name);
  }
  // These names give XSD_UNKNOWN, though hexBinary and some others do have an XsdType. Lookup is
  // also case-sensitive and accepts null and the empty name.
  for (const char* name : {"hexBinary", "base64Binary", "anyURI", "QName", "gYear", "Int", ""})
    EXPECT_EQ(TypeNameMap::Lookup(name), XSD_UNKNOWN) << name;
  EXPECT_EQ(TypeNameMap::Lookup(nullptr), XSD_UNKNOWN);
  EXPECT_STREQ(TypeNameOf(XSD_UNNAMED), " ");
  // A value outside the enumeration gets the same single blank as XSD_UNNAMED, so callers can put
  // the result into text without a null check.
  EXPECT_STREQ(TypeNameOf(static_cast<XsdType>(99)), " ");
}

TEST(ParamValue, SetValueKeepsThirtyTwoBitWordsAndRefusesUnsettableTypes) {
  uParamValue v;
  std::memset(&v, 0, sizeof v);
  // 5000000000 - 4294967296 = 705032704. SetValue cuts to the low word, unlike the text
  // "5000000000", which is held at 2147483647.
  v.lValue = 5000000000L;  // only the low 32 bits travel
  Param p;
  EXPECT_EQ(p.SetValue(XSD_LONG, v), 0);
  EXPECT_EQ(p.GetLong(), 705032704L);

  v.pStrValue = "urn:x";
  Param uri;
  // The refused value is not stored, but the type still changes to XSD_ANYURI. Serializing such a
  // parameter must then leave the text out, which the search for "urn:x" confirms.
  EXPECT_EQ(uri.SetValue(XSD_ANYURI, v), -1);
  EXPECT_EQ(uri.GetType(), XSD_ANYURI);
  SoapSerializer s;
  CapturedResponse out;
  s.createSoapMethod("m", "p", "u");
  uri.serialize(s);
  s.WriteResponse(out.stream());
  EXPECT_EQ(out.text().find("urn:x"), std::string::npos);
}

TEST(ParamValue, TypedParameterReadAsAnotherTypeGivesTheStoredWord) {
  Param p;
  p.SetType(XSD_INT);
  p.SetValueText("-1");
  // The stored word is 0xFFFFFFFF. GetLong widens it with its sign and gives -1, while
  // GetUnsignedInt reads the same bits as 4294967295.
  EXPECT_EQ(p.GetLong(), -1L);          // 32-bit word, sign kept
  EXPECT_EQ(p.GetUnsignedInt(), 4294967295u);
}

// A copied parameter gets holders of its own with the same element type, dimensions and names. If
// it shared the storage pointer as well, both parameters could free the same block.
TEST(ParamValue, CopyOfArrayKeepsShapeButNotStorage) {
  ArrayHolder* holder = new ArrayHolder();
  holder->SetElementType(XSD_INT);
  holder->AddDimension(2);
  holder->AddDimension(3);
  holder->SetTypeName("int");
  Param source;
  source.SetArrayHolder(holder);
  source.SetValueText("");
  int storage[6] = {0};
  ASSERT_EQ(source.SetArrayStorage(storage), 0);

  Param copy(source);
  // The dimensions 2 and 3 multiply to 6 elements.
  EXPECT_EQ(copy.GetElementCount(), 6);
  ASSERT_NE(copy.GetArrayHolder(), nullptr);
  EXPECT_EQ(copy.GetArrayHolder()->GetStorage(), nullptr);
  EXPECT_EQ(copy.GetArrayHolder()->GetElementType(), XSD_INT);
  source.GetArrayHolder()->DetachStorage();  // stack storage: never freed

  UserTypeHolder* user = new UserTypeHolder();
  user->typeName = "Point";
  user->typeUri = "urn:p";
  Param object;
  object.SetUserTypeHolder(user);
  Param objectCopy(object);
  EXPECT_EQ(objectCopy.GetTypeName(), "Point");
  EXPECT_EQ(objectCopy.GetUserTypeHolder()->typeUri, "urn:p");
}

// The count sizes storage and loops, so a shape that cannot be used must give 0. 100000 * 100000
// is 10000000000, more than an int holds, and must not come back as a wrapped number.
TEST(ParamValue, ElementCountOfUnusableShapesIsZero) {
  ArrayHolder none;
  EXPECT_EQ(none.GetElementCount(), 0);
  ArrayHolder negative;
  negative.AddDimension(-3);
  EXPECT_EQ(negative.GetElementCount(), 0);
  ArrayHolder huge;
  huge.AddDimension(100000);
  huge.AddDimension(100000);
  EXPECT_EQ(huge.GetElementCount(), 0);
}

// The written text is a std::string, so it is copied as the table is built and later calls on the
// same writer cannot change it.
struct WriterCase {
  std::string written;
  const char* expected;
};

TEST(BasicTypeWriter, ElementTexts) {
  BasicTypeWriter w;
  struct tm t;
  std::memset(&t, 0, sizeof t);
  // tm counts years from 1900 and months from 0, so 103 and 8 stand for September 2003.
  t.tm_year = 103;
  t.tm_mon = 8;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 23;
  t.tm_sec = 6;
  // Char types are written as numbers, so the char 65 gives 65 and not A. A long loses its high
  // word: 5000000000 becomes 705032704. In strings, tab and newline pass, the control character 1
  // becomes U+FFFD (bytes EF BF BD), and 0x7f and UTF-8 bytes go through unchanged.
  const WriterCase cases[] = {
      {w.WriteElement("echoIntegerReturn", 5, XSD_INT), "<echoIntegerReturn xsi:type=\"xsd:int\">5</echoIntegerReturn>"},
      {w.WriteElement("u", 4294967295u, XSD_UNSIGNEDINT), "<u xsi:type=\"xsd:unsignedInt\">4294967295</u>"},
      {w.WriteElement("u", 4294967295ul, XSD_UNSIGNEDLONG), "<u xsi:type=\"xsd:unsignedLong\">4294967295</u>"},
      {w.WriteElement("i", -1, XSD_INT), "<i xsi:type=\"xsd:int\">-1</i>"},
      {w.WriteElement("c", static_cast<char>(65), XSD_CHAR), "<c xsi:type=\"xsd:byte\">65</c>"},
      {w.WriteElement("c", static_cast<unsigned char>(255), XSD_UNSIGNED_CHAR), "<c xsi:type=\"xsd:unsignedByte\">255</c>"},
      {w.WriteElement("s", static_cast<short>(-32768), XSD_SHORT), "<s xsi:type=\"xsd:short\">-32768</s>"},
      {w.WriteElement("b", 1, XSD_BOOL), "<b xsi:type=\"xsd:boolean\">1</b>"},
      {w.WriteElement("b", 0, XSD_BOOL), "<b xsi:type=\"xsd:boolean\">0</b>"},
      {w.WriteElement("l", 5000000000L, XSD_LONG), "<l xsi:type=\"xsd:long\">705032704</l>"},
      {w.WriteElement("d", 3600L, XSD_DURATION), "<d xsi:type=\"xsd:duration\">P0Y0M0DT1H0M0S</d>"},
      {w.WriteElement("f", 0.1f, XSD_FLOAT), "<f xsi:type=\"xsd:float\">0.100000</f>"},
      {w.WriteElement("f", 1.5f, XSD_FLOAT), "<f xsi:type=\"xsd:float\">1.500000</f>"},
      {w.WriteElement("d", 1e-7, XSD_DOUBLE), "<d xsi:type=\"xsd:double\">1e-07</d>"},
      {w.WriteElement("d", DBL_MAX, XSD_DOUBLE), "<d xsi:type=\"xsd:double\">1.7976931348623157e+308</d>"},
      {w.WriteElement("d", -DBL_MIN, XSD_DOUBLE), "<d xsi:type=\"xsd:double\">-2.2250738585072014e-308</d>"},
      {w.WriteElement("f", FLT_MAX, XSD_FLOAT), "<f xsi:type=\"xsd:float\">3.4028235e+38</f>"},
      {w.WriteElement("s", "a<b&c>d", XSD_STRING), "<s xsi:type=\"xsd:string\">a&lt;b&amp;c&gt;d</s>"},
      {w.WriteElement("s", "x&y", XSD_STRING), "<s xsi:type=\"xsd:string\">x&amp;y</s>"},
      {w.WriteElement("s", "q\"'\t\n\x01\x7f\xC3\xA9", XSD_STRING),
       "<s xsi:type=\"xsd:string\">q&quot;&apos;\t\n\xEF\xBF\xBD\x7f\xC3\xA9</s>"},
      {w.WriteElement("a", "a<b", XSD_ANYURI), "<a xsi:type=\"xsd:anyURI\">a&lt;b</a>"},
      {w.WriteElement("n", "v", XSD_UNNAMED), "<n xsi:type=\"xsd: \">v</n>"},
      {w.WriteElement("t", t, XSD_DATETIME), "<t xsi:type=\"xsd:dateTime\">2003-09-03T09:23:06Z</t>"},
      {w.WriteElement("t", t, XSD_DATE), "<t xsi:type=\"xsd:date\">2003-09-03Z</t>"},
      {w.WriteElement("t", t, XSD_TIME), "<t xsi:type=\"xsd:time\">09:23:06Z</t>"},
  };
  for (const WriterCase& c : cases) EXPECT_EQ(c.written, c.expected);
}

TEST(BasicTypeWriter, LongStringsAreWrittenWhole) {
  BasicTypeWriter w;
  std::string big(100000, '&');
  std::string text = w.WriteElement("s", big.c_str(), XSD_STRING);
  // Each & grows to the five characters of &amp;, so the content is 5 * 100000 = 500000 characters
  // plus the two tags.
  EXPECT_EQ(text.size(), std::string("<s xsi:type=\"xsd:string\"></s>").size() + 5 * big.size());
}

}  // namespace

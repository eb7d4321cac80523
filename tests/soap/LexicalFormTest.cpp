// Which texts are valid values of each basic schema type, ranges included.
#include <gtest/gtest.h>

#include "engine/soap/LexicalForm.h"

namespace {

// Runs a table of valid and invalid texts for each listed type through IsValidLexicalForm, and
// separately checks the lookup from schema name to type. The check is stricter than the conversion
// of parameter values: "12abc" is refused here, while a parameter read as int takes 12 from it. A
// new type or rule needs a row with texts on both sides of its limit.
struct Forms {
  XsdType type;
  std::vector<const char*> valid;
  std::vector<const char*> invalid;
};

TEST(LexicalForm, EachTypeAcceptsItsFormsAndRefusesOthers) {
  // The rows pair each limit with its neighbour. XSD_LONG and XSD_INTEGER stop at 32 bits, so
  // 2147483648 is refused for them as for XSD_INT. For doubles, overflow (1e309) is refused but
  // underflow (-1E-400) is accepted. Hour 24 is valid at 24:00:00 exactly and not at 24:00:01. In
  // base64 the unused bits before the padding must be zero: in "QQ==" the second Q is 010000,
  // whose low four bits are clear, while R in "QR==" is 010001.
  const Forms table[] = {
      {XSD_INT, {"0", "-2147483648", "2147483647", "+5", " 42\n", "007"},
       {"", "abc", "12abc", "99999999999", "2147483648", "-2147483649", "1.0", "1e3", "- 1", "0x10"}},
      {XSD_LONG, {"-2147483648", "2147483647"}, {"2147483648", "5000000000", "x"}},
      {XSD_INTEGER, {"123", "-0"}, {"3000000000", "1.5"}},
      {XSD_SHORT, {"-32768", "32767"}, {"32768", "-32769", "a"}},
      {XSD_CHAR, {"-128", "127"}, {"128", "-129"}},
      {XSD_UNSIGNEDINT, {"0", "4294967295", "+1"}, {"-1", "4294967296"}},
      {XSD_UNSIGNEDLONG, {"4294967295"}, {"4294967296", "-5"}},
      {XSD_UNSIGNEDSHORT, {"65535"}, {"65536", "-1"}},
      {XSD_UNSIGNED_CHAR, {"255", "0"}, {"256", "-1"}},
      {XSD_BOOL, {"true", "false", "1", "0", " true "}, {"TRUE", "yes", "2", ""}},
      {XSD_FLOAT, {"1.5", "-0", ".5", "5.", "1E10", "1.0e-7", "INF", "-INF", "NaN", "3.4e38"},
       {"", "abc", "1.5x", "e5", "1e", "1,5", "1e39", "inf"}},
      {XSD_DOUBLE, {"3.141592653589793", "1e308", "-1E-400"}, {"1e309", "1.2.3", "."}},
      {XSD_DECIMAL, {"123.45", "-0.5", "+10", "7."}, {"1e5", "INF", "NaN", "abc", ""}},
      {XSD_DATETIME,
       {"2001-06-12T12:00:00Z", "2001-06-12T12:00:00", "2001-06-12T12:00:00.125+05:30", "2000-02-29T00:00:00Z",
        "2001-06-12T24:00:00Z", "2001-06-12T12:00:00-14:00"},
       {"abc", "2001-13-01T00:00:00Z", "2001-02-29T00:00:00Z", "2001-06-31T00:00:00Z", "2001-06-12",
        "2001-06-12T25:00:00Z", "2001-06-12T12:60:00Z", "2001-06-12T12:00:60Z", "2001-06-12T24:00:01Z",
        "0000-01-01T00:00:00Z", "20010612T12:00:00Z", "2001-06-12T12:00:00+15:00", "2001-06-12T12:00:00ZZ",
        "-0001-01-01T00:00:00Z", "12001-01-01T00:00:00Z", "2001-06-12T12:00:00."}},
      {XSD_DATE, {"2001-06-12", "2004-02-29Z", "2001-06-12+01:00"}, {"2001-06-12T00:00:00", "2001-6-12", "2001-00-10"}},
      {XSD_TIME, {"12:30:00", "23:59:59.999Z"}, {"12:30", "12:30:00 Z", "7:30:00"}},
      {XSD_DURATION, {"P1Y", "-P1DT2H", "P0Y0M1DT1H1M1S", "PT1.5S", "PT0S", "P68Y"},
       {"", "P", "PT", "1Y", "P1S", "PT1D", "P1M1Y", "P1.5Y", "P1YT", "P1000Y", "PT-1S"}},
      {XSD_HEXBINARY, {"", "0aFF", " DEADbeef "}, {"abc", "0g", "0a f0"}},
      {XSD_BASE64BINARY, {"", "QUJD", "QQ==", "QUI=", "QUJD\nREVG", " aGVs bG8= "},
       {"QUJ", "Q===", "QR==", "QUJ=Q", "QU@D", "====", "QUJD="}},
      {XSD_QNAME, {"tns:Point", "local", "_a.b-c"}, {"", "1a", "a:b:c", ":a", "a b"}},
      {XSD_YEAR, {"2001", "-0044", "12345", "2001Z"}, {"01", "0000", "02001", "abc"}},
      {XSD_YEARMONTH, {"2001-12"}, {"2001-13", "2001"}},
      {XSD_MONTHDAY, {"--02-29", "--12-31Z"}, {"--02-30", "02-29", "--13-01"}},
      {XSD_DAY, {"---31", "---01+02:00"}, {"---32", "---00", "--01"}},
      {XSD_MONTH, {"--12", "--05--", "--01Z"}, {"--13", "--00", "-12"}},
      {XSD_STRING, {"", "anything <at> all"}, {}},
      {XSD_ANYURI, {"http://example.invalid/x", ""}, {}},
  };
  for (const Forms& forms : table) {
    // The message carries the type and the text, as a failure inside the loop would otherwise not
    // tell which row it came from.
    for (const char* text : forms.valid)
      EXPECT_TRUE(IsValidLexicalForm(forms.type, text)) << "type " << forms.type << ": \"" << text << "\"";
    for (const char* text : forms.invalid)
      EXPECT_FALSE(IsValidLexicalForm(forms.type, text)) << "type " << forms.type << ": \"" << text << "\"";
  }
}

// The names are matched with case, so "Int" is unknown although "int" is known. This lookup also
// knows names such as hexBinary and gMonthDay, for which TypeNameMap has no entry or is not meant.
TEST(LexicalForm, SchemaNamesOfTheBasicTypes) {
  EXPECT_EQ(XSD_INT, SchemaTypeOf("int"));
  EXPECT_EQ(XSD_BOOL, SchemaTypeOf("boolean"));
  EXPECT_EQ(XSD_BASE64BINARY, SchemaTypeOf("base64Binary"));
  EXPECT_EQ(XSD_HEXBINARY, SchemaTypeOf("hexBinary"));
  EXPECT_EQ(XSD_MONTHDAY, SchemaTypeOf("gMonthDay"));
  EXPECT_EQ(XSD_UNKNOWN, SchemaTypeOf("anyType"));
  EXPECT_EQ(XSD_UNKNOWN, SchemaTypeOf("Int"));
}

}  // namespace

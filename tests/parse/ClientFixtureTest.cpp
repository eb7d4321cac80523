// Requests captured from real clients (PHP SoapClient, Perl SOAP::Lite, in
// SOAP 1.1 and 1.2; see capture/capture.sh) read the way the interop echo
// wrappers read them.
#include <fstream>
#include <sstream>

#include "tests/parse/RequestFixture.h"

namespace {

// Reads requests captured from several clients as an echo wrapper would and compares the values
// with those in the captures. The test parameter names a client and SOAP version; Load joins it to
// the method name to find the file, parses it and checks version and method, so it has to run
// before any getter. SoapStruct and its callbacks let GetObject and GetArray create, fill and free
// user objects. PhpFixtureTest reuses all this but runs on the PHP captures alone.
struct SoapStruct {
  VelaString varString;
  int varInt = 0;
  float varFloat = 0;
};

// Reads members by name, as clients may send them in any order.
int DeserializeStruct(void* o, IWrapperSoapDeSerializer* d) {
  SoapStruct* s = static_cast<SoapStruct*>(o);
  // SeekParam returns 0 when the member is present; an absent member keeps its default.
  if (d->SeekParam("varString") == 0) {
    const VelaChar* t = d->GetString();
    s->varString = t ? t : "";
  }
  if (d->SeekParam("varInt") == 0) s->varInt = d->GetInt();
  if (d->SeekParam("varFloat") == 0) s->varFloat = d->GetFloat();
  return 0;
}
void* NewStruct(bool array, int n) { return array ? static_cast<void*>(new SoapStruct[n]) : new SoapStruct; }
// The array flag has to repeat what NewStruct was given, because new[] needs delete[] and plain
// new needs delete.
void DeleteStruct(void* o, bool array, int) {
  if (array) delete[] static_cast<SoapStruct*>(o);
  else delete static_cast<SoapStruct*>(o);
}
int SizeOfStruct() { return sizeof(SoapStruct); }

// Opened as binary so that the bytes reach the parser unchanged. A file that cannot be opened
// gives an empty string, which Load reports by file name.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VELA_PARSE_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An empty or unreadable size gives an empty list. When GetArray fails it has already released the
// storage, so only a marker is returned, which then shows up in the failed comparison.
std::vector<std::string> StringArray(SoapDeSerializer& d) {
  int n = d.GetArraySize();
  if (n < 1) return {};
  ArrayRecord rec = {new VelaString[n], n};
  if (d.GetArray(&rec, XSD_STRING) != 0) return {"(failed)"};
  VelaString* s = static_cast<VelaString*>(rec.pElements);
  std::vector<std::string> out(s, s + n);
  delete[] s;
  return out;
}

class ClientFixtureTest : public DeserializerTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // A failed ASSERT leaves Load only, not the test that called it.
  void Load(const std::string& method) {
    std::string file = GetParam() + "-" + method + ".xml";
    std::string body = ReadFixture(file);
    ASSERT_FALSE(body.empty()) << file;
    ASSERT_EQ(0, Parse(body)) << file << ": " << deser_.GetError();
    EXPECT_EQ(GetParam().find("soap12") != std::string::npos ? 1 : 0, deser_.GetVersion());
    ASSERT_STREQ(method.c_str(), deser_.GetMethodName());
  }
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  bool IsPhp() const { return GetParam().rfind("php", 0) == 0; }
};

}  // namespace

TEST_P(ClientFixtureTest, EchoString) {
  Load("echoString");
  const VelaChar* s = deser_.GetString();
  ASSERT_NE(nullptr, s);
  if (IsPhp()) {
    // The last two bytes, C3 A9, are the UTF-8 form of an accented e; the getters return UTF-8.
    EXPECT_STREQ("Hello & <world> \"q\" 'a' caf\xC3\xA9", s);
  } else {
    EXPECT_STREQ("Hello & <world>", s);
  }
}

TEST_P(ClientFixtureTest, EchoStringArray) {
  Load("echoStringArray");
  // The third PHP item is empty and must still count as an element.
  std::vector<std::string> want = {"alpha", "b&c", IsPhp() ? "" : "z"};
  EXPECT_EQ(want, StringArray(deser_));
}

TEST_P(ClientFixtureTest, EchoInteger) {
  Load("echoInteger");
  EXPECT_EQ(IsPhp() ? -42 : 42, deser_.GetInt());
}

TEST_P(ClientFixtureTest, EchoBoolean) {
  Load("echoBoolean");
  // A boolean can be read as an int, with true as 1.
  EXPECT_EQ(1, deser_.GetInt());
}

TEST_P(ClientFixtureTest, EchoStruct) {
  Load("echoStruct");
  SoapStruct* s = static_cast<SoapStruct*>(
      deser_.GetObject(DeserializeStruct, NewStruct, DeleteStruct, "SOAPStruct", "http://soapinterop.org/xsd"));
  ASSERT_NE(nullptr, s);
  EXPECT_EQ("str", s->varString);
  EXPECT_EQ(7, s->varInt);
  EXPECT_FLOAT_EQ(2.5f, s->varFloat);
  delete s;
}

TEST_P(ClientFixtureTest, Echo2DStringArray) {
  Load("echo2DStringArray");
  ASSERT_EQ(6, deser_.GetArraySize());
  ASSERT_EQ(2, deser_.GetArrayDimensionCount());
  EXPECT_EQ(2, deser_.GetArrayDimension(0));
  EXPECT_EQ(3, deser_.GetArrayDimension(1));
  ArrayRecord rec = {new VelaString[6], 6};
  ASSERT_EQ(0, deser_.GetArray(&rec, XSD_STRING));
  VelaString* s = static_cast<VelaString*>(rec.pElements);
  EXPECT_EQ("r0c0", s[0]);
  EXPECT_EQ("r0c2", s[2]);
  // Six values lie in one run, row after row, so r1c0 is at index 1 * 3 + 0 = 3.
  EXPECT_EQ("r1c0", s[3]);
  EXPECT_EQ("r1c2", s[5]);
  delete[] s;
}

INSTANTIATE_TEST_SUITE_P(Clients, ClientFixtureTest,
                         ::testing::Values("php-soap11", "php-soap12", "perl-soap11", "perl-soap12"));

// Calls only the PHP capture has.
class PhpFixtureTest : public ClientFixtureTest {};

TEST_P(PhpFixtureTest, EchoFloatAndIntegerArray) {
  Load("echoFloat");
  EXPECT_FLOAT_EQ(1.5f, deser_.GetFloat());
  // The second Load replaces the first request, and reading starts again at its first parameter.
  Load("echoIntegerArray");
  ArrayRecord r = deser_.GetArray(XSD_INT);
  ASSERT_EQ(3, r.nCount);
  EXPECT_EQ(3, static_cast<int*>(r.pElements)[2]);
  delete[] static_cast<int*>(r.pElements);
}

TEST_P(PhpFixtureTest, EchoStructArray) {
  Load("echoStructArray");
  // The caller receives the whole array and frees it with delete[], which matches the new[] in
  // NewStruct.
  ArrayRecord r = deser_.GetArray(DeserializeStruct, NewStruct, DeleteStruct, SizeOfStruct, "SOAPStruct",
                                  "http://soapinterop.org/xsd");
  ASSERT_EQ(2, r.nCount);
  SoapStruct* s = static_cast<SoapStruct*>(r.pElements);
  EXPECT_EQ("a", s[0].varString);
  EXPECT_EQ(2, s[1].varInt);
  EXPECT_FLOAT_EQ(1.5f, s[1].varFloat);
  delete[] s;
}

TEST_P(PhpFixtureTest, EchoVoid) {
  Load("echoVoid");
  EXPECT_EQ(nullptr, deser_.GetParam());
}

INSTANTIATE_TEST_SUITE_P(Php, PhpFixtureTest, ::testing::Values("php-soap11", "php-soap12"));

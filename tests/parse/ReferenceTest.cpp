// multiRef encoding: values sent once with an id and referred to by href
// (SOAP 1.1) or ref (SOAP 1.2) read as if they stood in place.
#include "tests/parse/RequestFixture.h"

namespace {

struct Pair {
  VelaString s;
  int n = 0;
};
int DeserializePair(void* o, IWrapperSoapDeSerializer* d) {
  Pair* p = static_cast<Pair*>(o);
  const VelaChar* s = d->GetString();
  p->s = s ? s : "";
  p->n = d->GetInt();
  return 0;
}
void* NewPair(bool array, int n) { return array ? static_cast<void*>(new Pair[n]) : new Pair; }
void DeletePair(void* o, bool array, int) {
  if (array) delete[] static_cast<Pair*>(o);
  else delete static_cast<Pair*>(o);
}
int SizeOfPair() { return sizeof(Pair); }

}  // namespace

TEST_F(DeserializerTest, HrefReadsTheMultiRefInPlace) {
  ParseOk(Envelope(
      "<ns1:echoStruct><inputStruct href='#id0'/><after>7</after></ns1:echoStruct>"
      "<multiRef id='id0' SOAP-ENC:root='0' xsi:type='ns2:Pair'><s>hi</s><n>3</n></multiRef>"));
  EXPECT_STREQ("echoStruct", deser_.GetMethodName());
  Pair* p = static_cast<Pair*>(deser_.GetObject(DeserializePair, NewPair, DeletePair, "Pair", ""));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("hi", p->s);
  EXPECT_EQ(3, p->n);
  delete p;
  EXPECT_EQ(7, deser_.GetInt());
  EXPECT_EQ(nullptr, deser_.GetParam());  // the referenced value is not read twice
}

// Arrays whose items are multiRef references, some to the same value, and
// references inside referenced values.
TEST_F(DeserializerTest, ReferencesInArraysAndChains) {
  ParseOk(Envelope(
      "<ns1:echoStructArray><a SOAP-ENC:arrayType='ns2:Pair[3]'>"
      "<item href='#a'/><item href='#b'/><item href='#a'/></a></ns1:echoStructArray>"
      "<multiRef id='a' xsi:type='ns2:Pair'><s href='#str'/><n>1</n></multiRef>"
      "<multiRef id='b' xsi:type='ns2:Pair'><s>two</s><n>2</n></multiRef>"
      "<multiRef id='str' xsi:type='xsd:string'>one</multiRef>"));
  ArrayRecord r = deser_.GetArray(DeserializePair, NewPair, DeletePair, SizeOfPair, "Pair", "");
  ASSERT_EQ(3, r.nCount);
  Pair* p = static_cast<Pair*>(r.pElements);
  EXPECT_EQ("one", p[0].s);
  EXPECT_EQ("two", p[1].s);
  EXPECT_EQ("one", p[2].s);
  EXPECT_EQ(2, p[1].n);
  delete[] p;
}

TEST_F(DeserializerTest, Soap12RefAndId) {
  ParseOk(Envelope("<ns1:echoString><s enc12:ref='x'/></ns1:echoString>"
                   "<v enc12:id='x' xsi:type='xsd:string'>value</v>",
                   "", kSoap12Ns));
  EXPECT_EQ(1, deser_.GetVersion());
  EXPECT_STREQ("value", deser_.GetString());
}

TEST_F(DeserializerTest, UnresolvableAndCyclicReferencesStayReferences) {
  ParseOk(Envelope("<ns1:m><a href='#nowhere'/><b href='#loop'/></ns1:m>"
                   "<multiRef id='loop'><c href='#loop'/></multiRef>"));
  IParam* a = deser_.GetParam();
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(XSD_REFERENCE, a->GetType());
  EXPECT_EQ(0, deser_.GetInt());  // b: the loop's head
  IParam* inner = deser_.GetParam();
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ(XSD_REFERENCE, inner->GetType());
}

// References are resolved only when asked (the engine asks once the caller
// is admitted) and may not multiply the request: neither by chains of
// references to references nor by many references to one large value.
TEST_F(DeserializerTest, ReferenceExpansionIsBoundedByTheRequest) {
  auto chain = [](int levels, int fanOut, const std::string& leaf) {
    std::string body = "<ns1:m><a href='#r0'/></ns1:m>";
    for (int level = 0; level < levels; ++level) {
      std::string next = "#r" + std::to_string(level + 1);
      body += "<multiRef id='r" + std::to_string(level) + "'>";
      for (int k = 0; k < fanOut; ++k) body += "<x href='" + next + "'/>";
      body += "</multiRef>";
    }
    return body + "<multiRef id='r" + std::to_string(levels) + "'>" + leaf + "</multiRef>";
  };
  struct Case {
    const char* what;
    std::string body;
    int resolved;
  } cases[] = {
      {"4 references per level, 30 levels", chain(30, 4, "leaf"), -1},
      {"2 references per level over a 60 KB value", chain(15, 2, std::string(60000, 'v')), -1},
      {"a value shared a few times", chain(3, 2, std::string(20000, 'v')), 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, Parse(Envelope(c.body))) << c.what;
    EXPECT_STREQ("m", deser_.GetMethodName()) << c.what;
    EXPECT_EQ(c.resolved, deser_.ResolveReferences()) << c.what;
    if (c.resolved != 0) {
      EXPECT_NE("", deser_.GetError()) << c.what;
    }
  }
}

// .NET writes referenced values as Body children named after their type.
TEST_F(DeserializerTest, IdCarryingBodyChildrenAfterTheMethodAreReferencedValues) {
  ParseOk(Envelope("<ns1:echoStruct><inputStruct href='#id1'/></ns1:echoStruct>"
                   "<ns2:Pair id='id1' xsi:type='ns2:Pair'><s>net</s><n>5</n></ns2:Pair>"));
  EXPECT_STREQ("echoStruct", deser_.GetMethodName());  // not replaced by the value
  Pair* p = static_cast<Pair*>(deser_.GetObject(DeserializePair, NewPair, DeletePair, "Pair", ""));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("net", p->s);
  EXPECT_EQ(5, p->n);
  delete p;
  EXPECT_EQ(nullptr, deser_.GetParam());
}

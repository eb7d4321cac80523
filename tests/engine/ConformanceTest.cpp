// Raw envelopes through the request engine in-process, against the echo
// service and the sample handler: values held to their declared types,
// structure members read by name, header blocks that must be understood.
#include <string>

#include <gtest/gtest.h>

#include "engine/soap/ServerSide.h"
#include "tests/engine/EngineFixture.h"

namespace {

const char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
// Compared by address further down to tell which version a case uses, so a case has to hold this
// array itself and not a copy of its text.
const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";

// Has is a plain substring search, so expected texts are fragments of the serialized answer and
// depend on its prefixes, spacing and attribute order.
struct Reply {
  int status = 0;
  std::string body;
  bool Has(const std::string& text) const { return body.find(text) != std::string::npos; }
};

// An envelope of the given version around an optional header and a body.
std::string Envelope(const std::string& body, const std::string& header = "", const char* env = kSoap11) {
  // Prefix E is bound to whichever version's namespace is passed, so a fragment such as
  // E:mustUnderstand belongs to SOAP 1.1 or 1.2 by this argument alone. The xsi, xsd and enc
  // prefixes are declared here because the parameter fragments use them without declaring them.
  std::string text = std::string("<?xml version=\"1.0\"?><E:Envelope xmlns:E=\"") + env +
                     "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                     " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                     " xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\">";
  if (!header.empty()) text += "<E:Header>" + header + "</E:Header>";
  return text + "<E:Body>" + body + "</E:Body></E:Envelope>";
}

// Only the method element is in the namespace: m is a prefix and not a default, so the parameters
// inside stay unqualified.
std::string Call(const std::string& method, const std::string& params) {
  return "<m:" + method + " xmlns:m=\"http://soapinterop.org/\">" + params + "</m:" + method + ">";
}

// The shipped shape: the sample handler in the global request flow, the
// base echo service.
class Conformance : public EngineFixture {
 protected:
  // This static hides the base's version, and GoogleTest calls just the one it finds through the
  // derived class, so Xerces is initialized only because the base is called explicitly.
  static void SetUpTestSuite() {
    EngineFixture::SetUpTestSuite();
    SetServerSide(true);  // the engine frees what the service hands over
  }

  // The library macros have to be string literals, as they are joined to their neighbours by
  // literal concatenation. The allowedMethods list holds the nine operations that the tests below
  // call.
  Conformance()
      : EngineFixture("conformance",
                      "<deployment><globalConfiguration><requestFlow><handler type=\"" HOOKONE_LIB "\"/></requestFlow>"
                      "</globalConfiguration><service name=\"mirrorone\"><parameter name=\"className\" value=\""
                      MIRRORONE_LIB "\"/><parameter name=\"allowedMethods\" value=\"echoString echoInteger "
                      "echoIntegerArray echoFloat echoStruct echoDate echoBase64 echoBoolean echoVoid\"/></service>"
                      "</deployment>") {}

  // PostTo's result is dropped: tests judge the HTTP status and the answer text. An engine that
  // does not start is still reported, since PostTo records a failure itself.
  Reply Post(const std::string& body) {
    Exchange exchange;
    exchange.body = body;
    PostTo(&exchange, "/vela/mirrorone", "s");
    return Reply{exchange.status, exchange.answer};
  }
};

// Each value breaks its declared type: 99999999999 is above the int maximum of 2147483647, month
// 13 does not exist, QUJ is three characters where base64 needs groups of four, g is no hex digit,
// and 1e3 is float notation. The enc types are reported under their xsd names, so enc:int gives
// xsd:int and enc:base64 gives xsd:base64Binary. Array positions count from zero, which makes the
// third item inputIntegerArray[2].
TEST_F(Conformance, InvalidTypedValuesAreRefusedBeforeTheServiceRuns) {
  const struct {
    const char* method;
    std::string params;
    const char* named;  // the parameter and type the fault names
  } cases[] = {
      {"echoInteger", "<inputInteger xsi:type=\"xsd:int\">abc</inputInteger>", "inputInteger is not a valid xsd:int"},
      {"echoInteger", "<inputInteger xsi:type=\"xsd:int\">99999999999</inputInteger>", "xsd:int"},
      {"echoInteger", "<inputInteger xsi:type=\"enc:int\">12abc</inputInteger>", "xsd:int"},
      {"echoFloat", "<inputFloat xsi:type=\"xsd:float\">1.5.1</inputFloat>", "inputFloat is not a valid xsd:float"},
      {"echoDate", "<inputDate xsi:type=\"xsd:dateTime\">2001-13-01T00:00:00Z</inputDate>", "xsd:dateTime"},
      {"echoDate", "<inputDate xsi:type=\"xsd:dateTime\">not a date</inputDate>", "xsd:dateTime"},
      {"echoBase64", "<inputBase64 xsi:type=\"xsd:base64Binary\">QUJ</inputBase64>", "xsd:base64Binary"},
      {"echoBase64", "<inputBase64 xsi:type=\"enc:base64\">!!!!</inputBase64>", "xsd:base64Binary"},
      {"echoString", "<inputString xsi:type=\"xsd:hexBinary\">0g</inputString>", "xsd:hexBinary"},
      {"echoBoolean", "<inputBoolean xsi:type=\"xsd:boolean\">yes</inputBoolean>", "xsd:boolean"},
      {"echoIntegerArray",
       "<inputIntegerArray enc:arrayType=\"xsd:int[3]\"><item>1</item><item>2</item><item>x</item></inputIntegerArray>",
       "inputIntegerArray[2] is not a valid xsd:int"},
      {"echoStruct",
       "<inputStruct><varString>a</varString><varInt xsi:type=\"xsd:int\">1e3</varInt></inputStruct>",
       "varInt is not a valid xsd:int"},
  };
  for (const auto& c : cases) {
    Reply reply = Post(Envelope(Call(c.method, c.params)));
    EXPECT_EQ(500, reply.status) << c.params << "\n" << reply.body;
    EXPECT_TRUE(reply.Has("<faultcode>SOAP-ENV:Client</faultcode>")) << reply.body;
    EXPECT_TRUE(reply.Has("Parameter type mismatch: ")) << reply.body;
    EXPECT_TRUE(reply.Has(c.named)) << c.params << "\n" << reply.body;
    // A successful answer has an element named after the method plus Response, such as
    // echoIntegerResponse, so one substring covers the whole table.
    EXPECT_FALSE(reply.Has("Response")) << "the service ran: " << reply.body;
  }

  Reply soap12 = Post(Envelope(Call("echoInteger", "<inputInteger xsi:type=\"xsd:int\">x</inputInteger>"), "", kSoap12));
  EXPECT_EQ(500, soap12.status);
  EXPECT_TRUE(soap12.Has("<env:Value>env:Sender</env:Value>")) << soap12.body;
  EXPECT_TRUE(soap12.Has("inputInteger is not a valid xsd:int")) << soap12.body;
}

// The typed rows show what validation lets through and how it is read: spaces around -42 are
// dropped, the float comes back with six decimals, and 10:20:30.5+01:00 becomes 09:20:30Z, shifted
// to UTC with the fraction gone. An empty int is accepted when xsi:nil is true, and a line break
// inside base64 is no error. The text 12abc, refused above as an int, passes as a string.
TEST_F(Conformance, ValidAndUntypedValuesReachTheService) {
  const struct {
    const char* method;
    std::string params;
    const char* answer;
  } cases[] = {
      {"echoInteger", "<inputInteger xsi:type=\"xsd:int\"> -42 </inputInteger>", ">-42<"},
      {"echoInteger", "<inputInteger>abc</inputInteger>", ">0<"},  // untyped: the converting read
      {"echoInteger", "<inputInteger xsi:type=\"xsd:int\" xsi:nil=\"true\"/>", "echoIntegerResponse"},
      {"echoFloat", "<inputFloat xsi:type=\"xsd:float\">1.5E0</inputFloat>", ">1.500000<"},
      {"echoDate", "<inputDate xsi:type=\"xsd:dateTime\">2004-02-29T10:20:30.5+01:00</inputDate>",
       ">2004-02-29T09:20:30Z<"},
      {"echoBase64", "<inputBase64 xsi:type=\"xsd:base64Binary\">aGVs\nbG8=</inputBase64>", "aGVs"},
      {"echoString", "<inputString xsi:type=\"xsd:string\">12abc</inputString>", ">12abc<"},
      {"echoIntegerArray", "<inputIntegerArray enc:arrayType=\"xsd:int[2]\"><item>1</item><item>2</item>"
                           "</inputIntegerArray>", ">2<"},
  };
  for (const auto& c : cases) {
    Reply reply = Post(Envelope(Call(c.method, c.params)));
    EXPECT_EQ(200, reply.status) << c.params << "\n" << reply.body;
    EXPECT_TRUE(reply.Has(c.answer)) << c.params << "\n" << reply.body;
  }
}

// The answer lists varString, varInt and varFloat in that order whatever the order sent, and an
// absent member comes back as an empty string, 0 or 0.000000. Reading by position would take the 5
// of the varInt-only row as varString, and the x and 9 of the unknown members as varString and
// varInt.
TEST_F(Conformance, StructureMembersAreFoundByNameOnly) {
  const struct {
    const char* what;
    std::string members;
    const char* answer;
  } cases[] = {
      {"in order", "<varString>s</varString><varInt>5</varInt><varFloat>1.5</varFloat>",
       "<varString xsi:type=\"xsd:string\">s</varString><varInt xsi:type=\"xsd:int\">5</varInt>"
       "<varFloat xsi:type=\"xsd:float\">1.500000</varFloat>"},
      {"reordered", "<varFloat>2.5</varFloat><varInt>7</varInt><varString>t</varString>",
       ">t</varString><varInt xsi:type=\"xsd:int\">7</varInt><varFloat xsi:type=\"xsd:float\">2.500000<"},
      {"only varInt", "<varInt>5</varInt>",
       "<varString xsi:type=\"xsd:string\"></varString><varInt xsi:type=\"xsd:int\">5</varInt>"
       "<varFloat xsi:type=\"xsd:float\">0.000000</varFloat>"},
      {"unknown members", "<a>x</a><b>9</b><varFloat>3</varFloat>",
       "<varString xsi:type=\"xsd:string\"></varString><varInt xsi:type=\"xsd:int\">0</varInt>"
       "<varFloat xsi:type=\"xsd:float\">3.000000</varFloat>"},
  };
  for (const auto& c : cases) {
    Reply reply = Post(Envelope(Call("echoStruct", "<inputStruct>" + c.members + "</inputStruct>")));
    EXPECT_EQ(200, reply.status) << c.what << "\n" << reply.body;
    EXPECT_TRUE(reply.Has(c.answer)) << c.what << "\n" << reply.body;
  }
}

// The sample handler processes Trace in its namespace; nothing processes Other.
const char kTrace[] = "<h:Trace xmlns:h=\"http://vela.example.org/vela/hooks/trace\"";
const char kOther[] = "<o:Other xmlns:o=\"urn:other\"";

std::string Block(const char* open, const std::string& attributes) {
  // This compares addresses, so open must be kTrace or kOther itself; any other pointer gets the
  // closing tag of Other.
  std::string close = open == kTrace ? "</h:Trace>" : "</o:Other>";
  return open + attributes + ">v" + close;
}

// A fault needs three things at once: mustUnderstand is 1 or true after trimming, the block is
// addressed to this node, and no handler processed it. A missing actor or role, next, and 1.2's
// ultimateReceiver address this node; none and a foreign URI do not. The 1.2 row with E:actor
// faults because 1.2 names the target with role, so the foreign actor excuses nothing.
TEST_F(Conformance, MustUnderstandBlocksNobodyProcessedFailTheRequest) {
  const char* next11 = "http://schemas.xmlsoap.org/soap/actor/next";
  const std::string role12 = "http://www.w3.org/2003/05/soap-envelope/role/";
  const struct {
    const char* env;
    const char* block;
    std::string attributes;
    bool fault;
  } cases[] = {
      {kSoap11, kOther, " E:mustUnderstand=\"1\"", true},
      {kSoap11, kOther, " E:mustUnderstand=\"true\"", true},
      {kSoap11, kOther, " E:mustUnderstand=\" 1 \"", true},
      {kSoap11, kOther, " E:mustUnderstand=\"0\"", false},
      {kSoap11, kOther, " E:mustUnderstand=\"false\"", false},
      {kSoap11, kOther, "", false},
      {kSoap11, kOther, " mustUnderstand=\"1\"", false},  // not the envelope's attribute
      {kSoap11, kOther, std::string(" E:mustUnderstand=\"1\" E:actor=\"") + next11 + "\"", true},
      {kSoap11, kOther, " E:mustUnderstand=\"1\" E:actor=\"urn:some-other-node\"", false},
      {kSoap11, kTrace, " E:mustUnderstand=\"1\"", false},  // processed
      {kSoap11, kTrace, std::string(" E:mustUnderstand=\"true\" E:actor=\"") + next11 + "\"", false},
      {kSoap12, kOther, " E:mustUnderstand=\"true\"", true},
      {kSoap12, kOther, " E:mustUnderstand=\"1\"", true},
      {kSoap12, kOther, " E:mustUnderstand=\"false\"", false},
      {kSoap12, kOther, " E:mustUnderstand=\"0\"", false},
      {kSoap12, kOther, " E:mustUnderstand=\"true\" E:role=\"" + role12 + "next\"", true},
      {kSoap12, kOther, " E:mustUnderstand=\"true\" E:role=\"" + role12 + "ultimateReceiver\"", true},
      {kSoap12, kOther, " E:mustUnderstand=\"true\" E:role=\"" + role12 + "none\"", false},
      {kSoap12, kOther, " E:mustUnderstand=\"true\" E:role=\"urn:some-other-node\"", false},
      {kSoap12, kOther, " E:mustUnderstand=\"true\" E:actor=\"urn:some-other-node\"", true},  // 1.1's word
      {kSoap12, kTrace, " E:mustUnderstand=\"true\"", false},
  };
  for (const auto& c : cases) {
    std::string header = Block(c.block, c.attributes);
    Reply reply = Post(Envelope(Call("echoString", "<inputString>hi</inputString>"), header, c.env));
    bool soap12 = c.env == kSoap12;
    std::string what = std::string(soap12 ? "SOAP 1.2 " : "SOAP 1.1 ") + header + "\n" + reply.body;
    if (!c.fault) {
      EXPECT_EQ(200, reply.status) << what;
      EXPECT_TRUE(reply.Has(">hi<")) << what;
      continue;
    }
    EXPECT_EQ(500, reply.status) << what;
    EXPECT_FALSE(reply.Has("echoStringResponse")) << "the service ran: " << what;
    // The rows that fault all use kOther, so one name fits them; the two spaces before error are
    // part of the matched message.
    EXPECT_TRUE(reply.Has("Soap Must Understand  error: {urn:other}Other")) << what;
    if (soap12) {
      EXPECT_TRUE(reply.Has("<env:Value>env:MustUnderstand</env:Value>")) << what;
      size_t notUnderstood = reply.body.find("<env:NotUnderstood");
      EXPECT_NE(std::string::npos, notUnderstood) << what;
      // The header comes before the body in an envelope, so an earlier offset places NotUnderstood
      // in the header.
      EXPECT_LT(notUnderstood, reply.body.find("<env:Body>")) << "inside the header: " << what;
      // The qname attribute holds a prefixed name, so the element has to declare a prefix for the
      // block's namespace, here nu1.
      EXPECT_TRUE(reply.Has(" xmlns:nu1=\"urn:other\" qname=\"nu1:Other\"")) << what;
    } else {
      EXPECT_TRUE(reply.Has("<faultcode>SOAP-ENV:MustUnderstand</faultcode>")) << what;
      EXPECT_FALSE(reply.Has("NotUnderstood")) << what;
    }
  }
}

TEST_F(Conformance, EveryUnprocessedBlockIsNamed) {
  // Three blocks demand understanding, and Trace stands in the middle, so passing over a processed
  // block must not end the search. Plain has no namespace, so it is named without braces and its
  // qname has no prefix.
  std::string header = Block(kOther, " E:mustUnderstand=\"true\"") + Block(kTrace, " E:mustUnderstand=\"true\"") +
                       "<Plain E:mustUnderstand=\"1\">x</Plain>";
  Reply reply = Post(Envelope(Call("echoVoid", ""), header, kSoap12));
  EXPECT_EQ(500, reply.status);
  EXPECT_TRUE(reply.Has("error: {urn:other}Other, Plain</env:Text>")) << reply.body;
  EXPECT_TRUE(reply.Has("qname=\"nu1:Other\"")) << reply.body;
  EXPECT_TRUE(reply.Has("<env:NotUnderstood xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" qname=\"Plain\">"))
      << reply.body;
  EXPECT_FALSE(reply.Has("Trace")) << reply.body;
}

}  // namespace

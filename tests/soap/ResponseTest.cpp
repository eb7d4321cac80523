// Complete responses, byte for byte, as the transport receives them.
#include <gtest/gtest.h>

#include <string>

#include "engine/soap/FaultTable.h"
#include "engine/soap/ServerSide.h"
#include "engine/soap/SoapSerializer.h"
#include "tests/soap/CapturedResponse.h"
#include "tests/soap/TestPoint.h"

// A bean and its functions exactly in the form the service generator writes
// them (they must build against the public headers as they are).
using namespace std;
// Drives the serializer as a wrapper would: choose a version, create the method or set a fault,
// add output parameters, then call WriteResponse and compare what the stream captured. The version
// picks the envelope, fault layout and array attributes, and Reset clears all of it for the next
// response and frees what was taken over. Spot and its two functions serve as a user type whose
// callbacks write and delete the object. Later tests look at ownership, text that XML cannot
// carry, and splitting at the output buffer.
class Spot {
public:
  int x;
  float y;
  string label;
};
static const VelaChar* Vela_URI_Spot = "http://vela.example.org/Spot";
static const VelaChar* Vela_TypeName_Spot = "Spot";
// Writes the object as one element. As an array item it gets a bare tag, because the array's own
// tag already names the item type; standing alone it must declare its type and namespace itself.
int Vela_Serialize_Spot(Spot* p, IWrapperSoapSerializer& pSZ, bool bArray = false)
{
	if (bArray)
	{
	pSZ << "<" << Vela_TypeName_Spot << ">";
	}
	else
	{
		// Taken only on this branch, since each call uses up a number. After a method with ns1, a
		// single Spot gets ns2.
		const VelaChar* sPrefix = pSZ.getNewNamespacePrefix();
		pSZ << "<" << Vela_TypeName_Spot<< " xsi:type=\"" << sPrefix <<":" << Vela_TypeName_Spot << "\" xmlns:" << sPrefix << "=\"" << Vela_URI_Spot << "\">";
	}
	pSZ << pSZ.SerializeBasicType("x", p->x);
	pSZ << pSZ.SerializeBasicType("y", p->y);
	pSZ << pSZ.SerializeBasicType("label", p->label);
	pSZ << "</" << Vela_TypeName_Spot << ">";
	return SUCCESS;
}
// The flag must match how the object was allocated: delete[] for an array, delete for a single
// object. The size is part of the callback's form and is not needed here.
void Vela_Delete_Spot(Spot* p, bool bArray = false, int nSize=0)
{
	if (bArray)
		delete [] p;
else
delete p;
	(void)nSize;
}

namespace {

// The expected texts are spelled out here and not taken from the engine's constants, so that a
// change to those constants makes the tests fail.
const std::string kDecl = "<?xml version='1.0' encoding='utf-8' ?>";
const std::string kEnv11 =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
const std::string kEnv12 =
    "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
// The encoding namespace is declared on each array element and not on the envelope, so it appears
// in the expected array tags below.
const std::string kEnc11 = "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\"";
const std::string kEnc12 = "xmlns:enc=\"http://www.w3.org/2003/05/soap-encoding\"";

// Wraps the expected body in a SOAP 1.1 envelope without a header. Tests with a header, or with
// output that was cut short, put their text together by hand.
std::string Wrap11(const std::string& body) {
  return kDecl + kEnv11 + "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Wrap12(const std::string& body) {
  return kDecl + kEnv12 + "<env:Body>" + body + "</env:Body></env:Envelope>";
}

// Holds one serializer and one captured stream per test, in server mode, so heap values passed to
// AddOutputParam are freed by Reset and need no delete in the tests.
class Response : public ::testing::Test {
protected:
  void SetUp() override {
    SetServerSide(true);
    Calls() = PointCalls();
  }
  void TearDown() override {
    s.Reset();  // frees what the response took over while still a server
    SetServerSide(false);
  }

  // Method element ns1:«name» in the interop namespace.
  void Method(const char* name) { s.createSoapMethod(name, s.getNewNamespacePrefix(), "http://soapinterop.org/"); }
  // Writes into the shared capture and returns everything in it. The capture is not cleared, so a
  // test that writes a second response uses a CapturedResponse of its own.
  std::string Write(int expectedResult = 0) {
    EXPECT_EQ(s.WriteResponse(out.stream()), expectedResult);
    return out.text();
  }

  SoapSerializer s;
  CapturedResponse out;
};

TEST_F(Response, EchoStringInBothVersions) {
  s.UseSoapVersion(0);
  Method("echoStringResponse");
  s.AddOutputParam("return", "Hello & <world>", XSD_STRING);
  EXPECT_FALSE(s.IsFault());
  EXPECT_STREQ(s.GetContentType(), "text/xml; charset=utf-8");
  EXPECT_EQ(Write(), Wrap11("<ns1:echoStringResponse xmlns:ns1=\"http://soapinterop.org/\">"
                            "<return xsi:type=\"xsd:string\">Hello &amp; &lt;world&gt;</return>"
                            "</ns1:echoStringResponse>"));

  // After Reset the serializer starts afresh, prefix numbering included, so the method is ns1
  // again. The version has to be chosen again as well, and it changes the envelope and the content
  // type.
  s.Reset();
  CapturedResponse out12;
  s.UseSoapVersion(1);
  Method("echoStringResponse");
  s.AddOutputParam("return", VelaString("x"), XSD_STRING);
  EXPECT_STREQ(s.GetContentType(), "application/soap+xml; charset=utf-8");
  EXPECT_EQ(s.WriteResponse(out12.stream()), 0);
  EXPECT_EQ(out12.text(), Wrap12("<ns1:echoStringResponse xmlns:ns1=\"http://soapinterop.org/\">"
                                 "<return xsi:type=\"xsd:string\">x</return></ns1:echoStringResponse>"));
}

// The type argument, and not the C++ type of the value, names the element: the int 1 is written as
// boolean, the double as decimal and the char pointer as hexBinary.
TEST_F(Response, ParametersInOrderOfAdditionWithTheirOwnTypes) {
  s.UseSoapVersion(0);
  Method("r");
  s.AddOutputParam("b", 1, XSD_BOOL);
  s.AddOutputParam("d", 2.5, XSD_DECIMAL);
  s.AddOutputParam("l", 7L, XSD_LONG);
  s.AddOutputParam("h", "0A", XSD_HEXBINARY);
  EXPECT_EQ(Write(), Wrap11("<ns1:r xmlns:ns1=\"http://soapinterop.org/\"><b xsi:type=\"xsd:boolean\">1</b>"
                            "<d xsi:type=\"xsd:decimal\">2.500000</d><l xsi:type=\"xsd:long\">7</l>"
                            "<h xsi:type=\"xsd:hexBinary\">0A</h></ns1:r>"));
}

TEST_F(Response, ValueOfAnotherKindThanItsTypeIsConvertedNotReinterpreted) {
  s.UseSoapVersion(0);
  Method("r");
  // The value goes through its text form when its kind and the type differ: 42 becomes "42", and
  // further down the text "true" becomes the boolean 1.
  s.AddOutputParam("n", 42, XSD_STRING);       // bits of an int are no text pointer
  s.AddOutputParam("d", 0.5, XSD_STRING);
  s.AddOutputParam("i", "17", XSD_INT);        // nor a pointer an int
  s.AddOutputParam("b", VelaString("true"), XSD_BOOL);
  // The parameter is dropped without an error: the response still returns 0 and goes on to the
  // closing tag.
  s.AddOutputParam("x", 1, XSD_ARRAY);         // no holder: nothing written
  EXPECT_EQ(Write(), Wrap11("<ns1:r xmlns:ns1=\"http://soapinterop.org/\"><n xsi:type=\"xsd:string\">42</n>"
                            "<d xsi:type=\"xsd:string\">0.500000</d><i xsi:type=\"xsd:int\">17</i>"
                            "<b xsi:type=\"xsd:boolean\">1</b></ns1:r>"));
}

TEST_F(Response, HeaderBlockComesBeforeTheBody) {
  s.UseSoapVersion(0);
  // The block is asked for through the handler interface, which is how a header gets into a
  // response.
  IHeaderBlock* block = static_cast<IHandlerSoapSerializer&>(s).AddHeaderBlock();
  block->setLocalName("Trace");
  block->setPrefix("ns2");
  block->setUri("urn:x");
  INode* text = block->createChild(TEXT_NODE);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(block->createChild(1), nullptr);
  text->setValue("a<b");  // written unescaped
  // createChild only makes the node; it becomes part of the block here. The expected text has the
  // value once, so creating a node does not attach it.
  block->addChild(text);
  Method("echoVoidResponse");
  EXPECT_EQ(Write(), kDecl + kEnv11 +
                         "<SOAP-ENV:Header><ns2:Trace xmlns:ns2=\"urn:x\">a<b</ns2:Trace></SOAP-ENV:Header>"
                         "<SOAP-ENV:Body><ns1:echoVoidResponse xmlns:ns1=\"http://soapinterop.org/\">"
                         "</ns1:echoVoidResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

TEST_F(Response, UnwritableHeaderBlockOrMethodCutsTheEnvelope) {
  s.UseSoapVersion(0);
  IHeaderBlock* block = s.AddHeaderBlock();
  block->setLocalName("Trace");
  block->setPrefix("ns2");  // prefix without URI
  Method("m");
  // Writing stops at the block that cannot be written. The header tag is already out by then, so
  // the caller must go by the -1 and not by whether text was sent.
  EXPECT_EQ(Write(-1), kDecl + kEnv11 + "<SOAP-ENV:Header>");

  s.Reset();
  CapturedResponse cut;
  s.UseSoapVersion(0);
  // An empty URI makes the method unwritable, because its prefix could not be declared. The
  // parameter after it is lost too, and the output ends at the body tag.
  s.createSoapMethod("echoStringResponse", "ns1", "");
  s.AddOutputParam("return", "lost", XSD_STRING);
  EXPECT_EQ(s.WriteResponse(cut.stream()), -1);
  EXPECT_EQ(cut.text(), kDecl + kEnv11 + "<SOAP-ENV:Body>");
}

TEST_F(Response, StringAndIntArrays) {
  s.UseSoapVersion(0);
  Method("echoArraysResponse");
  // There is no delete for the arrays in this test: the serializer takes them over and the
  // fixture's Reset frees them.
  VelaString* strings = new VelaString[2];
  strings[0] = "a&b";
  strings[1] = "c";
  ArrayRecord stringRecord = {strings, 2};
  s.AddOutputParam("return", &stringRecord, XSD_STRING);
  int* numbers = new int[3]{1, -2, 3};
  ArrayRecord numberRecord = {numbers, 3};
  s.AddOutputParam("numbers", &numberRecord, XSD_INT);
  // A null array of size 0 is a valid value. It still writes its element, with [0] as the size and
  // no items.
  ArrayRecord empty = {nullptr, 0};
  s.AddOutputParam("none", &empty, XSD_INT);
  EXPECT_EQ(Write(),
            Wrap11("<ns1:echoArraysResponse xmlns:ns1=\"http://soapinterop.org/\">"
                   "<return " + kEnc11 + " enc:arrayType=\"xsd:string[2]\">"
                   "<item xsi:type=\"xsd:string\">a&amp;b</item><item xsi:type=\"xsd:string\">c</item></return>"
                   "<numbers " + kEnc11 + " enc:arrayType=\"xsd:int[3]\"><item xsi:type=\"xsd:int\">1</item>"
                   "<item xsi:type=\"xsd:int\">-2</item><item xsi:type=\"xsd:int\">3</item></numbers>"
                   "<none " + kEnc11 + " enc:arrayType=\"xsd:int[0]\"></none>"
                   "</ns1:echoArraysResponse>"));
  // Every array written took a prefix: ns2, ns3, ns4.
  EXPECT_STREQ(s.getNewNamespacePrefix(), "ns5");
}

// SOAP 1.2 arrays carry itemType and arraySize and, in addition, the arrayType attribute of 1.1.
// An empty array says 0 in both forms.
TEST_F(Response, ArraysInSoap12UseItemTypeAndArraySize) {
  s.UseSoapVersion(1);
  Method("r");
  VelaString* strings = new VelaString[1];
  strings[0] = "<";
  ArrayRecord record = {strings, 1};
  s.AddOutputParam("a", &record, XSD_STRING);
  ArrayRecord empty = {nullptr, 0};
  s.AddOutputParam("e", &empty, XSD_STRING);
  EXPECT_EQ(Write(), Wrap12("<ns1:r xmlns:ns1=\"http://soapinterop.org/\">"
                            "<a " + kEnc12 + " enc:itemType=\"xsd:string\" enc:arraySize=\"1\" enc:arrayType=\"xsd:string[1]\">"
                            "<item xsi:type=\"xsd:string\">&lt;</item></a>"
                            "<e " + kEnc12 + " enc:itemType=\"xsd:string\" enc:arraySize=\"0\" enc:arrayType=\"xsd:string[0]\"></e></ns1:r>"));
}

TEST_F(Response, TwoDimensionalStringArray) {
  // Two rows of three cells. The product must equal the record's element count, 2 * 3 = 6.
  const int dims[] = {2, 3};
  for (int version : {0, 1}) {
    s.Reset();
    CapturedResponse o;
    s.UseSoapVersion(version);
    Method("echo2DStringArrayResponse");
    VelaString* cells = new VelaString[6]{"r0c0", "r0c1", "r0c2", "r1c0", "r1c1", "r1c2"};
    ArrayRecord record = {cells, 6};
    EXPECT_EQ(s.AddOutputArrayParam("return", &record, XSD_STRING, dims, 2), 0);
    std::string items;
    // The cells lie row by row, so index 4 is row 4 / 3 = 1 and column 4 % 3 = 1, the cell "r1c1".
    for (int i = 0; i < 6; ++i)
      items += "<item xsi:type=\"xsd:string\">r" + std::to_string(i / 3) + "c" + std::to_string(i % 3) + "</item>";
    // The dimensions are joined with a comma in arrayType, "[2,3]", and with a blank in arraySize,
    // "2 3".
    const std::string start = version == 0 ? "<return " + kEnc11 + " enc:arrayType=\"xsd:string[2,3]\">"
                                           : "<return " + kEnc12 +
                                                 " enc:itemType=\"xsd:string\" enc:arraySize=\"2 3\" enc:arrayType=\"xsd:string[2,3]\">";
    const std::string method = "<ns1:echo2DStringArrayResponse xmlns:ns1=\"http://soapinterop.org/\">" + start +
                               items + "</return></ns1:echo2DStringArrayResponse>";
    EXPECT_EQ(s.WriteResponse(o.stream()), 0);
    EXPECT_EQ(o.text(), version == 0 ? Wrap11(method) : Wrap12(method));
  }
  // A shape that does not match the element count is refused (the storage
  // is still taken over and freed).
  VelaString* cells = new VelaString[5];
  ArrayRecord record = {cells, 5};
  EXPECT_EQ(s.AddOutputArrayParam("bad", &record, XSD_STRING, dims, 2), -1);
}

TEST_F(Response, UserTypeAndArrayOfUserTypes) {
  s.UseSoapVersion(0);
  Method("echoStructResponse");
  Point* single = new Point{1, 2};
  // The name given here does not appear in the output, because SerializePoint writes the whole
  // element with its own tag.
  s.AddOutputParam("ignored", single, &SerializePoint, &DeletePoint);
  Point* points = new Point[2]{{3, 4}, {5, 6}};
  ArrayRecord record = {points, 2};
  // The array declares the type's namespace once, under a prefix of its own: ns3, as the single
  // Point before it took ns2. The items then need no type attribute.
  s.AddOutputParam("return", &record, &SerializePoint, &DeletePoint, &SizeOfPoint, "Point", "urn:pt");
  EXPECT_EQ(Write(), Wrap11("<ns1:echoStructResponse xmlns:ns1=\"http://soapinterop.org/\">"
                            "<Point xsi:type=\"ns2:Point\" xmlns:ns2=\"urn:pt\"><x xsi:type=\"xsd:int\">1</x>"
                            "<y xsi:type=\"xsd:int\">2</y></Point>"
                            "<return " + kEnc11 + " xmlns:ns3=\"urn:pt\" enc:arrayType=\"ns3:Point[2]\">"
                            "<Point><x xsi:type=\"xsd:int\">3</x><y xsi:type=\"xsd:int\">4</y></Point>"
                            "<Point><x xsi:type=\"xsd:int\">5</x><y xsi:type=\"xsd:int\">6</y></Point>"
                            "</return></ns1:echoStructResponse>"));
  ASSERT_EQ(Calls().serialized.size(), 3u);
  // The items are passed to SerializePoint by address. The second is points + 1, so the step
  // through the array must equal the size that SizeOfPoint reports.
  EXPECT_EQ(Calls().serialized[1], static_cast<void*>(points));
  EXPECT_EQ(Calls().serialized[2], static_cast<void*>(points + 1));
  EXPECT_FALSE(Calls().serializedAsItem[0]);
  EXPECT_TRUE(Calls().serializedAsItem[1]);
  EXPECT_TRUE(Calls().serializedAsItem[2]);
  // Reset is called here because the counts are wanted now; the fixture's own Reset runs after the
  // test body. The array goes back in one call with its size of 2, not item by item.
  s.Reset();
  EXPECT_EQ(Calls().deletedSingle, 1);
  EXPECT_EQ(Calls().deletedArrays, 1);
  EXPECT_EQ(Calls().lastArraySize, 2);
}

// The codes are given without their envelope prefix, which the test adds per version. They differ
// where SOAP 1.2 renamed Client to Sender and Server to Receiver.
struct FaultCase {
  int code;
  const char* soap11Code;
  const char* soap12Code;
  const char* text;
};

// The first column is the number passed to GetSoapFault. Codes 2 to 8 blame the client and 9 to 12
// the server. The texts are compared exactly, spacing and spelling included.
const FaultCase kFaults[] = {
    {0, "VersionMismatch", "VersionMismatch", "Soap Version Mismatch error"},
    {1, "MustUnderstand", "MustUnderstand", "Soap Must Understand  error"},
    {2, "Client", "Sender", "Soap Action header empty"},
    {3, "Client", "Sender", "Requested service is not registerd at the server"},
    {4, "Client", "Sender", "Soap content is not valid"},
    {5, "Client", "Sender", "No method to invoke"},
    {6, "Client", "Sender", "Soap method is not allowed to invoke"},
    {7, "Client", "Sender", "Parameter type mismatch"},
    {8, "Client", "Sender", "A client handler failed"},
    {9, "Server", "Receiver", "Cannot load web service"},
    {10, "Server", "Receiver", "Cannot load service handlers"},
    {11, "Server", "Receiver", "A service handler failed"},
    {12, "Server", "Receiver", "Webservice failed"},
};

TEST_F(Response, EveryFaultInBothVersions) {
  for (const FaultCase& f : kFaults) {
    for (int version : {0, 1}) {
      s.Reset();
      CapturedResponse o;
      s.UseSoapVersion(version);
      // A fault handed to SetFault belongs to the serializer, which is why the loop deletes none,
      // whereas the one fetched and kept further down is deleted by the test.
      ASSERT_EQ(s.SetFault(GetSoapFault(f.code)), 0);
      EXPECT_TRUE(s.IsFault());
      EXPECT_EQ(s.WriteResponse(o.stream()), 0);
      const std::string text = f.text;
      if (version == 0) {
        EXPECT_EQ(o.text(), Wrap11(std::string("<SOAP-ENV:Fault><faultcode>SOAP-ENV:") + f.soap11Code +
                                   "</faultcode><faultstring>" + text +
                                   "</faultstring><faultactor>none</faultactor></SOAP-ENV:Fault>"))
            << f.code;
      } else {
        EXPECT_EQ(o.text(), Wrap12(std::string("<env:Fault><env:Code><env:Value>env:") + f.soap12Code +
                                   "</env:Value></env:Code><env:Reason><env:Text xml:lang=\"en\">" + text +
                                   "</env:Text></env:Reason></env:Fault>"))
            << f.code;
      }
    }
  }
  // Numbers outside 0 to 12 have no fault and give null.
  EXPECT_EQ(GetSoapFault(13), nullptr);
  EXPECT_EQ(GetSoapFault(-1), nullptr);
  SoapFault* three = GetSoapFault(3);
  EXPECT_EQ(three->GetFaultCode(), "SOAP-ENV:Client");
  delete three;
}

TEST_F(Response, DefaultFaultWithoutMethodAndMethodBeforeFault) {
  s.UseSoapVersion(0);
  // With neither a method nor a fault set, the response already counts as a fault, so a wrapper
  // that did nothing cannot look successful.
  EXPECT_TRUE(s.IsFault());
  EXPECT_EQ(Write(), Wrap11("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Webservice "
                            "failed</faultstring><faultactor>none</faultactor></SOAP-ENV:Fault>"));

  s.Reset();
  CapturedResponse o;
  s.UseSoapVersion(0);
  s.SetFault(GetSoapFault(3));
  Method("m");  // a method element takes precedence over the fault
  EXPECT_FALSE(s.IsFault());
  s.WriteResponse(o.stream());
  EXPECT_EQ(o.text().find("Fault"), std::string::npos);

  // A fault set after the method element replaces it: a half-built result
  // never reads as success.
  s.Reset();
  CapturedResponse late;
  s.UseSoapVersion(0);
  Method("mResponse");
  s.AddOutputParam("partial", "x", XSD_STRING);
  // The late fault also discards the method's parameters, so "partial" does not reach the client.
  s.SetFault(GetSoapFault(12));
  EXPECT_TRUE(s.IsFault());
  s.WriteResponse(late.stream());
  EXPECT_EQ(late.text().find("mResponse"), std::string::npos);
  EXPECT_NE(late.text().find("Webservice failed"), std::string::npos);

  // SetFault(null) leaves the default fault.
  s.Reset();
  CapturedResponse d;
  s.SetFault(nullptr);
  s.WriteResponse(d.stream());
  EXPECT_NE(d.text().find("Webservice failed"), std::string::npos);
}

TEST_F(Response, LargeResponseArrivesInPiecesShorterThanTheBuffer) {
  s.UseSoapVersion(0);
  Method("bigResponse");
  const std::string chunk(50, 'x');
  // Each element takes 79 bytes: a 25-byte start tag, 50 of text and 4 for the end tag. 400 of
  // them make 31600 bytes, which needs at least four pieces below 8192.
  for (int i = 0; i < 400; ++i) s.AddOutputParam("p", chunk.c_str(), XSD_STRING);
  const std::string text = Write();
  EXPECT_GE(text.size(), 20000u);
  ASSERT_GE(out.pieces().size(), 3u);
  for (const auto& piece : out.pieces()) EXPECT_LT(piece.size(), 8192u);
  const std::string tail = "</ns1:bigResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  // The end is checked by itself because the last partly filled buffer must be flushed too, or the
  // closing tags would be missing.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(Response, SingleTextLongerThanTheBufferIsSentWhole) {
  s.UseSoapVersion(0);
  Method("echoStringResponse");
  const std::string big(20000, 'q');
  s.AddOutputParam("return", big, XSD_STRING);
  const std::string text = Write();
  EXPECT_EQ(text, Wrap11("<ns1:echoStringResponse xmlns:ns1=\"http://soapinterop.org/\"><return "
                         "xsi:type=\"xsd:string\">" + big + "</return></ns1:echoStringResponse>"));
  bool wholeElement = false;
  // The flag collects over the pieces: one of them has to contain the full 20000 characters, so a
  // text larger than the buffer is sent in one go and not cut.
  for (const auto& piece : out.pieces()) wholeElement |= piece.find(big) != std::string::npos;
  EXPECT_TRUE(wholeElement);
}

TEST_F(Response, ResetLeavesNothingOfThePreviousResponse) {
  s.UseSoapVersion(1);
  // A block with only a local name can be written, unlike one that has a prefix without a URI.
  s.AddHeaderBlock()->setLocalName("H");
  Method("first");
  s.AddOutputParam("v", 1, XSD_INT);
  Write();

  s.Reset();
  CapturedResponse second;
  EXPECT_STREQ(s.getNewNamespacePrefix(), "ns1");
  // The call above used up ns1 just to prove that the numbering restarted, so a second Reset
  // returns to a fresh state before the response is written.
  s.Reset();
  // No version chosen: SOAP 1.1, still declared; no header, default fault.
  EXPECT_EQ(s.WriteResponse(second.stream()), 0);
  EXPECT_EQ(second.text(), Wrap11("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Webservice "
                                  "failed</faultstring><faultactor>none</faultactor></SOAP-ENV:Fault>"));
}

TEST_F(Response, RecycledParametersCarryNothingOver) {
  s.UseSoapVersion(0);
  Method("first");
  // The first response leaves an array, a user object and a long string behind, three kinds of
  // content that a reused parameter could carry into the next response.
  ArrayRecord record = {new VelaString[1]{"old"}, 1};
  s.AddOutputParam("a", &record, XSD_STRING);
  s.AddOutputParam("p", new Point{1, 2}, &SerializePoint, &DeletePoint);
  s.AddOutputParam("t", std::string(5000, 'x'), XSD_STRING);
  Write();
  s.Reset();
  // Counted right after Reset, so the Point is freed there and not when its parameter is next
  // used.
  EXPECT_EQ(Calls().deletedSingle, 1);

  CapturedResponse second;
  s.UseSoapVersion(0);
  Method("second");
  s.AddOutputParam("i", 5, XSD_INT);
  s.AddOutputParam("s", "", XSD_STRING);
  s.AddOutputParam("d", 1.5, XSD_DOUBLE);
  s.createSoapMethod("third", "ns9", "urn:t");  // replaces "second" and its parameters
  s.AddOutputParam("u", 7u, XSD_UNSIGNEDINT);
  EXPECT_EQ(s.WriteResponse(second.stream()), 0);
  EXPECT_EQ(second.text(), Wrap11("<ns9:third xmlns:ns9=\"urn:t\"><u xsi:type=\"xsd:unsignedInt\">7</u></ns9:third>"));
}

TEST_F(Response, RepeatedVersionChoiceDeclaresOnce) {
  s.UseSoapVersion(0);
  // The later choice wins, and repeating it adds nothing: the envelope shows the SOAP 1.2
  // namespaces once and none of 1.1.
  s.UseSoapVersion(1);
  s.UseSoapVersion(1);
  Method("m");
  EXPECT_EQ(Write(), Wrap12("<ns1:m xmlns:ns1=\"http://soapinterop.org/\"></ns1:m>"));
}

TEST_F(Response, ParameterBeforeTheMethodIsDiscarded) {
  s.UseSoapVersion(0);
  s.AddOutputParam("early", 1, XSD_INT);
  // Although the parameter will not be written, the call still gives an object, so a wrapper can
  // name it without a null check.
  EXPECT_NE(s.GetLastOutputParam(), nullptr);
  Point* orphan = new Point{0, 0};
  s.AddOutputParam("orphan", orphan, &SerializePoint, &DeletePoint);  // freed with the response
  Method("m");
  s.AddOutputParam("late", 2, XSD_INT);
  EXPECT_EQ(Write(), Wrap11("<ns1:m xmlns:ns1=\"http://soapinterop.org/\"><late xsi:type=\"xsd:int\">2</late>"
                            "</ns1:m>"));
  // The orphan is not in the output, yet the serializer took it over when it was added. One
  // deletion shows that it is neither leaked nor freed twice.
  s.Reset();
  EXPECT_EQ(Calls().deletedSingle, 1);
}

TEST_F(Response, FormsGeneratedWrappersUse) {
  IWrapperSoapSerializer& w = s;
  s.UseSoapVersion(0);
  // This form returns an empty method for the caller to fill in, in place of passing name, prefix
  // and URI in one call.
  ISoapMethod* method = w.createSoapMethod();
  ASSERT_NE(method, nullptr);
  method->setLocalName("echoResponse");
  method->setPrefix(w.getNewNamespacePrefix());
  method->setUri("http://vela.example.org/Calc");
  uParamValue value;
  value.pStrValue = "r";
  // The name is set after the parameter was added, so nothing may be written before WriteResponse.
  w.AddOutputParam(XSD_STRING, value)->SetName("echoReturn");
  uParamValue flag;
  std::memset(&flag, 0xff, sizeof flag);  // only bValue is set by a wrapper
  // A bool covers just part of the union and the rest stays 0xff, so reading the whole word would
  // not give 1. The expected "1" shows that only bValue is used.
  flag.bValue = true;
  w.AddOutputParam(XSD_BOOL, flag)->SetName("flag");
  w.AddOutputParam(new Point{7, 8}, &SerializePoint, &DeletePoint)->SetName("pointReturn");
  EXPECT_EQ(Write(), Wrap11("<ns1:echoResponse xmlns:ns1=\"http://vela.example.org/Calc\">"
                            "<echoReturn xsi:type=\"xsd:string\">r</echoReturn>"
                            "<flag xsi:type=\"xsd:boolean\">1</flag>"
                            "<Point xsi:type=\"ns2:Point\" xmlns:ns2=\"urn:pt\"><x xsi:type=\"xsd:int\">7</x>"
                            "<y xsi:type=\"xsd:int\">8</y></Point></ns1:echoResponse>"));
  EXPECT_STREQ(w.SerializeBasicType("b", true), "<b xsi:type=\"xsd:boolean\">1</b>");
  EXPECT_STREQ(w.SerializeBasicType("s", VelaString("<")), "<s xsi:type=\"xsd:string\">&lt;</s>");
  // A char is written as its number, here 65, since the schema type is byte.
  EXPECT_STREQ(w.SerializeBasicType("c", 'A'), "<c xsi:type=\"xsd:byte\">65</c>");
}

TEST_F(Response, GeneratedBeanAndReturnForms) {
  IWrapperSoapSerializer* pIWSSZ = &s;
  s.UseSoapVersion(0);
  ISoapMethod* pMethod = pIWSSZ->createSoapMethod();
  pMethod->setLocalName("moveResponse");
  pMethod->setPrefix(pIWSSZ->getNewNamespacePrefix());
  pMethod->setUri("http://vela.example.org/Calc");
  Spot* ret = new Spot();
  ret->x = 3;
  ret->y = 0.5f;
  ret->label = "a&b";
  // Default arguments are not part of a function's type, so a call through these pointers gets
  // none of them: the serializer has to pass the array flag and the size itself.
  IParam* pRetParam = pIWSSZ->AddOutputParam(ret, (VELA_SERIALIZE_FUNCT)Vela_Serialize_Spot, (VELA_OBJECT_DELETE_FUNCT)Vela_Delete_Spot);
  pRetParam->SetName("moveReturn");
  EXPECT_EQ(Write(), Wrap11("<ns1:moveResponse xmlns:ns1=\"http://vela.example.org/Calc\">"
                            "<Spot xsi:type=\"ns2:Spot\" xmlns:ns2=\"http://vela.example.org/Spot\">"
                            "<x xsi:type=\"xsd:int\">3</x><y xsi:type=\"xsd:float\">0.500000</y>"
                            "<label xsi:type=\"xsd:string\">a&amp;b</label></Spot></ns1:moveResponse>"));
}

TEST_F(Response, ArrayMemberOfAUserTypeStaysWithTheObject) {
  s.UseSoapVersion(0);
  Method("m");
  int numbers[2] = {4, 5};  // the object's own storage (not heap)
  ArrayRecord record = {numbers, 2};
  s << "";
  Write();
  CapturedResponse o;
  s.Reset();
  // Unlike an output parameter, this writes to the buffer at once. With no envelope begun, the
  // array ends up in front of the XML declaration, and the check takes the text up to there.
  s.SerializeArrayValue(&record, XSD_INT, "varArray");
  s.WriteResponse(o.stream());
  EXPECT_EQ(o.text().substr(0, o.text().find(kDecl)),
            "<varArray " + kEnc11 + " enc:arrayType=\"xsd:int[2]\"><item xsi:type=\"xsd:int\">4</item>"
            "<item xsi:type=\"xsd:int\">5</item></varArray>");
  // The storage is on the stack and the mode is server, so an attempt to take it over would have
  // deleted stack memory.
  EXPECT_EQ(numbers[1], 5);
}

}  // namespace

// XML 1.0 carries a carriage return only as a reference and other control
// characters not at all: the serializer refuses those where a service hands
// them over and never writes them raw.
TEST_F(Response, TextXml10CannotCarryIsRefusedOrReferenced) {
  s.UseSoapVersion(0);
  Method("r");
  // A carriage return can be carried as a reference, so it is accepted and written as &#xD;, while
  // the newline after it stays as it is.
  EXPECT_EQ(0, s.AddOutputParam("cr", "a\r\nb", XSD_STRING));
  EXPECT_EQ(-1, s.AddOutputParam("c", "a\x01b", XSD_STRING));
  EXPECT_EQ(-1, s.AddOutputParam("v", VelaString("\x1f"), XSD_STRING));
  VelaString* strings = new VelaString[2];
  strings[0] = "ok";
  strings[1] = "\x0b";
  ArrayRecord record = {strings, 2};
  // One bad element is enough to refuse the list. The -1 tells the service about it but does not
  // stop the response, as Write still expects 0.
  EXPECT_EQ(-1, s.AddOutputParam("list", &record, XSD_STRING));
  const std::string text = Write();
  EXPECT_NE(text.find("<cr xsi:type=\"xsd:string\">a&#xD;\nb</cr>"), std::string::npos) << text;
  // Searches for the control characters from 1 to 31, leaving out tab and newline, which may
  // appear raw. Carriage return is included, as it may appear only as a reference.
  for (char c = 1; c < 0x20; ++c) {
    if (c != '\t' && c != '\n') {
      EXPECT_EQ(text.find(c), std::string::npos) << int(c);
    }
  }
}

// Elements are written straight into the output buffer; one that would
// cross its end is taken back and sent after the flush as one text, so every
// element reaches the transport whole and escaped alike wherever it falls.
TEST_F(Response, ElementsAtTheBufferEndArriveWholeAndEscaped) {
  // The expected form of each special character: five become references, and the control character
  // 2, which XML cannot carry, becomes U+FFFD, the bytes EF BF BD.
  const std::string escaped = "<e xsi:type=\"xsd:string\">a&lt;b&amp;c&#xD;&apos;d&quot;\xEF\xBF\xBD</e>";
  const std::string items = "<item xsi:type=\"xsd:string\">x&gt;</item><item xsi:type=\"xsd:string\">yy</item>";
  // About 307 bytes of envelope and tags come before e besides the padding, so e starts near byte
  // 8067 at first and near 8266 at the end. One byte at a time, the 8192 limit thus falls behind,
  // inside and in front of the element.
  for (size_t pad = 7760; pad < 7960; ++pad) {
    s.Reset();
    CapturedResponse o;
    s.UseSoapVersion(0);
    Method("r");
    s.AddOutputParam("pad", std::string(pad, 'p'), XSD_STRING);
    s.AddOutputParam("e", "a<b&c\r'd\"\x02", XSD_STRING);  // refused, and still written safely
    VelaString* strings = new VelaString[2];
    strings[0] = "x>";
    strings[1] = "yy";
    ArrayRecord record = {strings, 2};
    s.AddOutputParam("list", &record, XSD_STRING);
    s.AddOutputParam("n", 42, XSD_INT);
    ASSERT_EQ(s.WriteResponse(o.stream()), 0);
    const std::string text = o.text();
    // The joined text must be the same for each padding length. A partly written element that was
    // not fully taken back before the flush would show up here as doubled or missing bytes.
    ASSERT_EQ(text, Wrap11("<ns1:r xmlns:ns1=\"http://soapinterop.org/\"><pad xsi:type=\"xsd:string\">" +
                           std::string(pad, 'p') + "</pad>" + escaped + "<list " + kEnc11 +
                           " enc:arrayType=\"xsd:string[2]\">" + items +
                           "</list><n xsi:type=\"xsd:int\">42</n></ns1:r>"))
        << pad;
    bool whole = false, wholeItems = false;
    for (const auto& piece : o.pieces()) {
      EXPECT_LT(piece.size(), 8192u) << pad;
      // Equal joined text does not show where it was split, so the full element is looked for
      // inside a single piece.
      whole |= piece.find(escaped) != std::string::npos;
      wholeItems |= piece.find("<item xsi:type=\"xsd:string\">x&gt;</item>") != std::string::npos;
    }
    EXPECT_TRUE(whole && wholeItems) << pad;
  }
}

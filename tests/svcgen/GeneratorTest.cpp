// Tests of the generated sources and WSDL: the example header against its
// golden files, how each type is written, and the models the generator
// refuses before writing anything.
//
// The golden files are the tool's output format with these departures from
// its original form: every parameter and bean member is checked as it is
// read (by name, with converting reads) and a failed read answers a fault;
// the response element is made only once the inputs were read; a bean gets a
// create function; the export file marks its two functions visible; the WSDL
// names the response part after the element the wrapper writes, puts the
// operations in the namespace the wrapper answers in, and ends with a service
// port; bean values are typed in the WSDL's schema namespace.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ScratchDirectory.h"
#include "tools/svcgen/ModelCheck.h"
#include "tools/svcgen/NamespaceHost.h"
#include "tools/svcgen/ServiceHeaderReader.h"
#include "tools/svcgen/WrapperWriter.h"
#include "tools/svcgen/WsdlWriter.h"

namespace {

const char kExampleHeader[] =
    "using namespace std;\n"
    "class Point { public: int x; float y; string label; };\n"
    "class Calc { public: Calc(); virtual ~Calc(); int add(int a, int b); "
    "Point* move(Point* p, int dx); string echo(string s); private: int counter; };\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ServiceDescription Parse(const std::string& header, const std::string& serviceClass = "Calc") {
  ScratchDirectory dir;
  ServiceDescription description;
  std::ostringstream messages, errors;
  const HeaderReadResult result =
      ReadServiceHeader(dir.Write("Calc.h", header), serviceClass, description, messages, errors);
  EXPECT_TRUE(result.Parsed()) << messages.str() << errors.str();
  description.headerPath = "Calc.h";
  return description;
}

std::string Wsdl(const ServiceDescription& description, int kind = WSDL_BINDING_SOAP,
                 int style = WSDL_STYLE_RPC) {
  std::ostringstream out, messages;
  EXPECT_EQ(0, WriteWsdl(description, "calc", NamespaceHost, kind, style, WSDL_TRANSPORT_HTTP, out, messages));
  return out.str();
}

// Compares line by line, so a failure names the first line that differs.
void ExpectSameLines(const std::string& expected, const std::string& actual, const std::string& what) {
  std::istringstream e(expected), a(actual);
  std::string el, al;
  for (int line = 1;; ++line) {
    const bool moreE = static_cast<bool>(std::getline(e, el));
    const bool moreA = static_cast<bool>(std::getline(a, al));
    if (!moreE && !moreA) break;
    ASSERT_EQ(moreE, moreA) << what << ": length differs at line " << line;
    ASSERT_EQ(el, al) << what << " line " << line;
  }
  EXPECT_EQ(expected, actual) << what;  // line ends included
}

TEST(Generator, ExampleHeaderMatchesTheGoldenFiles) {
  const ServiceDescription description = Parse(kExampleHeader);
  ASSERT_TRUE(CheckModel(description, std::cout));
  std::ostringstream hpp, cpp, exports, messages;
  ASSERT_EQ(0, WriteWrapperDeclaration(description, hpp, messages));
  ASSERT_EQ(0, WriteWrapperImplementation(description, "calc", cpp, messages));
  ASSERT_EQ(0, WriteExportFile(description, exports, messages));
  EXPECT_EQ("", messages.str());
  const std::string golden = SVCGEN_GOLDEN_DIR;
  ExpectSameLines(ReadFile(golden + "/CalcWrapper.hpp"), hpp.str(), "CalcWrapper.hpp");
  ExpectSameLines(ReadFile(golden + "/CalcWrapper.cpp"), cpp.str(), "CalcWrapper.cpp");
  ExpectSameLines(ReadFile(golden + "/calc.cpp"), exports.str(), "calc.cpp");
  ExpectSameLines(ReadFile(golden + "/calc.wsdl"), Wsdl(description), "calc.wsdl");
}

// Every basic type as a parameter and a return: the WSDL names the XML
// Schema type the engine writes, the wrapper the matching union member.
TEST(Generator, BasicTypesInWsdlAndWrapper) {
  const struct {
    const char* type;
    const char* schema;
    const char* part;
    const char* value;
  } cases[] = {
      {"int", "xsd:int", "inputintv", "value.nValue = ret;"},
      {"float", "xsd:float", "inputfloatv", "value.fValue = ret;"},
      {"double", "xsd:double", "inputdoublev", "value.dValue = ret;"},
      {"string", "xsd:string", "inputstringv", "value.pStrValue = ret.c_str();"},
      {"char", "xsd:byte", "inputcharv", "value.cValue = ret;"},
      {"unsigned char", "xsd:unsignedByte", "inputunsignedcharv", "value.ucValue = ret;"},
      {"bool", "xsd:boolean", "inputboolv", "value.bValue = ret;"},
      {"short", "xsd:short", "inputshortv", "value.sValue = ret;"},
      {"unsigned short", "xsd:unsignedShort", "inputunsignedshortv", "value.usValue = ret;"},
      {"long", "xsd:long", "inputlongv", "value.lValue = ret;"},
      {"unsigned long", "xsd:unsignedLong", "inputunsignedlongv", "value.ulValue = ret;"},
      {"unsigned", "xsd:unsignedInt", "inputunsignedintv", "value.unValue = ret;"},
  };
  for (const auto& c : cases) {
    const ServiceDescription d = Parse(std::string("class Calc { public: ") + c.type + " f(" + c.type + " v); };");
    ASSERT_TRUE(CheckModel(d, std::cout)) << c.type;
    const std::string wsdl = Wsdl(d);
    EXPECT_NE(std::string::npos, wsdl.find(std::string("<part name=\"") + c.part + "\" type=\"" + c.schema + "\" />"))
        << c.type << "\n" << wsdl;
    EXPECT_NE(std::string::npos, wsdl.find(std::string("<part name=\"fReturn\" type=\"") + c.schema + "\" />"))
        << c.type;
    std::ostringstream cpp, messages;
    ASSERT_EQ(0, WriteWrapperImplementation(d, "calc", cpp, messages));
    EXPECT_NE(std::string::npos, cpp.str().find(std::string("\t") + c.value + "\n")) << c.type;
  }
}

TEST(Generator, ShapesOfMethodsAndBeans) {
  const ServiceDescription d = Parse(
      "using namespace std;\n"
      "class Inner { public: int n; };\n"
      "class Outer { public: Inner* pin; Inner in; };\n"
      "class Calc { public: void reset(); Inner pass(const Inner& i, Inner v); Outer* wrap(Outer* o); };\n");
  ASSERT_TRUE(CheckModel(d, std::cout));
  const std::string wsdl = Wsdl(d);
  // A void method has a response message without a part.
  EXPECT_NE(std::string::npos, wsdl.find("<message name=\"resetResponse\">\n</message>\n"));
  // Bean-typed members are written by their type's serialize function,
  // which names the element after the type.
  EXPECT_NE(std::string::npos, wsdl.find("<element name=\"Inner\" type=\"xsdl:Inner\" />"));
  EXPECT_NE(std::string::npos, wsdl.find("<part name=\"Inner\" type=\"xsdl:Inner\" />"));

  std::ostringstream cpp, messages;
  ASSERT_EQ(0, WriteWrapperImplementation(d, "calc", cpp, messages));
  const std::string code = cpp.str();
  for (const char* line : {
           "\tpWs->reset();\n\tif (SUCCESS != SetResponseMethod(mc, \"resetResponse\")) return FAIL;\n"
           "\treturn SUCCESS;\n",
           "\tInner* ret = new Inner(pWs->pass(*v0, *v1));\n",
           "\tif (ret == v0) own0.release();\n",
           "\tif (p->pin) Vela_Serialize_Inner(p->pin, pSZ);\n",
           "\tVela_Serialize_Inner(&p->in, pSZ);\n",
       }) {
    EXPECT_NE(std::string::npos, code.find(line)) << line;
  }
  // No release for a by-value result: it is always a new object.
  EXPECT_EQ(code.find("own0.release"), code.rfind("own0.release"));
}

TEST(Generator, HeaderWithoutBeansOrMethods) {
  const ServiceDescription d = Parse("class Calc { public: Calc(); };");
  const std::string wsdl = Wsdl(d);
  EXPECT_EQ(std::string::npos, wsdl.find("<types>"));
  std::ostringstream cpp, messages;
  ASSERT_EQ(0, WriteWrapperImplementation(d, "calc", cpp, messages));
  EXPECT_NE(std::string::npos, cpp.str().find("#include <vela/common/ParamRead.h>\n\n\nCalcWrapper::CalcWrapper()"));
  EXPECT_NE(std::string::npos, cpp.str().find("\tif (!method) return FAIL;\nreturn FAIL;\n}"));
}

TEST(Generator, OtherBindings) {
  const ServiceDescription d = Parse("class Calc { public: int f(int a); };");
  const std::string document = Wsdl(d, WSDL_BINDING_SOAP, WSDL_STYLE_DOCUMENT);
  EXPECT_NE(std::string::npos, document.find("<soap:operation soapAction=\"calc\" style=\"document\" />\n"
                                             "<input>\n<soap:body use=\"literal\" />\n</input>\n"));
  const std::string http = Wsdl(d, WSDL_BINDING_HTTP);
  EXPECT_NE(std::string::npos, http.find("<binding name=\"calcHttpBinding\" type=\"impl:calcPortType\">\n"
                                         "<operation name=\"f\">\n</operation>\n</binding>\n</definitions>\n"));
  std::ostringstream out, messages;
  EXPECT_EQ(1, WriteWsdl(d, "calc", NamespaceHost, 3, WSDL_STYLE_RPC, WSDL_TRANSPORT_HTTP, out, messages));
  EXPECT_EQ(1, WriteWsdl(d, "calc", NamespaceHost, WSDL_BINDING_SOAP, 3, WSDL_TRANSPORT_HTTP, out, messages));
  EXPECT_EQ(1, WriteWsdl(d, "calc", NamespaceHost, WSDL_BINDING_SOAP, WSDL_STYLE_RPC, 2, out, messages));
}

TEST(Generator, NoServiceClass) {
  const ServiceDescription d = Parse("class Point { public: int x; };", "Calc");
  std::ostringstream out, messages;
  EXPECT_EQ(1, WriteWrapperDeclaration(d, out, messages));
  EXPECT_EQ(1, WriteWrapperImplementation(d, "calc", out, messages));
  EXPECT_EQ(1, WriteExportFile(d, out, messages));
  EXPECT_EQ(1, WriteWsdl(d, "calc", NamespaceHost, WSDL_BINDING_SOAP, WSDL_STYLE_RPC, WSDL_TRANSPORT_HTTP, out,
                         messages));
  EXPECT_EQ("", out.str());
  std::string four;
  for (int i = 0; i < 4; ++i) four += "No web service class found\n";
  EXPECT_EQ(four, messages.str());
}

// Types the wrapper cannot carry are refused with the line they are on.
TEST(Generator, ModelCheckNamesTheLineOfEachUnmappableType) {
  const struct {
    const char* declaration;
    const char* message;
  } cases[] = {
      {"long long f();", "Unknown type at line 3: \"long long\" of the return of f has no XML Schema type\n"},
      {"int f(long double d);", "Unknown type at line 3: \"long double\" of parameter d of f has no XML Schema type\n"},
      {"int f(wchar_t c);", "Unknown type at line 3: \"wchar_t\" of parameter c of f has no XML Schema type\n"},
      {"int f(void v);", "Unknown type at line 3: \"void\" of parameter v of f has no XML Schema type\n"},
      {"void* f();", "Unknown type at line 3: \"void *\" of the return of f has no XML Schema type\n"},
      {"int f(int* p);", "Unknown type at line 3: \"int *\" of parameter p of f is a pointer to a basic type\n"},
      {"const char* f();", "Unknown type at line 3: \"char *\" of the return of f is a pointer to a basic type\n"},
      {"int f(Point** pp);", "Unknown type at line 3: \"Point **\" of parameter pp of f is a pointer to a pointer\n"},
      {"int f(int a);\n int f(double a);", "Overloaded method at line 4: f is declared more than once\n"},
  };
  for (const auto& c : cases) {
    const ServiceDescription d =
        Parse(std::string("class Point { public: int x; };\nclass Calc { public:\n ") + c.declaration + "\n};\n");
    std::ostringstream messages;
    EXPECT_FALSE(CheckModel(d, messages)) << c.declaration;
    EXPECT_EQ(c.message, messages.str()) << c.declaration;
  }
  const ServiceDescription bean = Parse("class Point {\n public:\n long long big;\n};\nclass Calc { };\n");
  std::ostringstream messages;
  EXPECT_FALSE(CheckModel(bean, messages));
  EXPECT_EQ("Unknown type at line 3: \"long long\" of member big of Point has no XML Schema type\n", messages.str());
}

}  // namespace

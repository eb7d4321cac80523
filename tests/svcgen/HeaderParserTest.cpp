// Tests of the header parser and the class model it builds: the model of a
// typical header, the messages for what is not wrapped, parse errors, the
// stack limit, and classes defined twice or nested.
#include "tools/svcgen/HeaderParser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ScratchDirectory.h"
#include "tools/svcgen/ModelDump.h"
#include "tools/svcgen/ServiceHeaderReader.h"

namespace {

// Carries everything one read produced, by value, so a test can look at the status, the model and
// both output texts after the streams and the scratch directory are gone.
struct Parsed {
  HeaderReadResult result;
  ServiceDescription model;
  // Text from the stream that takes the notices about ignored members, the lexical and parse
  // errors, and the report of an include that is not found.
  std::string messages;
  // Text from the second stream, kept apart so a test can tell a scanner failure reported there
  // from the messages about the header's contents.
  std::string errors;
  // Renders the model as text so that a test can compare all of it at once, including the const,
  // pointer and reference marks that ExpectTyped does not look at.
  std::string Dump() const {
    std::ostringstream out;
    DumpModel(model, out);
    return out.str();
  }
};

// Makes no assertion about the outcome, so tests of failing reads can use it too; the caller has
// to check result before relying on the model.
Parsed ParsePath(const std::string& path, const std::string& serviceClass) {
  Parsed parsed;
  std::ostringstream messages;
  std::ostringstream errors;
  parsed.result = ReadServiceHeader(path, serviceClass, parsed.model, messages, errors);
  parsed.messages = messages.str();
  parsed.errors = errors.str();
  return parsed;
}

// The scratch directory has to outlive the read, which it does because it is destroyed after the
// return value is built. The fixed name h.h is what the headerPath check in the example test
// expects at the end of the path.
Parsed ParseText(const std::string& text, const std::string& serviceClass = "Calc") {
  ScratchDirectory dir;
  return ParsePath(dir.Write("h.h", text), serviceClass);
}

std::string ParseError(int line, const std::string& token) {
  return "parse error at line number: " + std::to_string(line) + "\t" + token;
}

// Point comes before Calc because a class name has to be known before it can serve as a type; a
// parameter of an unknown type is a parse error.
const char kExampleHeader[] =
    "using namespace std;\n"
    "class Point { public: int x; float y; string label; };\n"
    "class Calc { public: Calc(); virtual ~Calc(); int add(int a, int b); "
    "Point* move(Point* p, int dx); string echo(string s); private: int counter; };\n";

// Compares the type code, the type name and the declared name, but no indirection: a Point* passes
// as plain "Point". For a return type the expected name is empty. Where pointers, references or
// const matter, compare the fields directly or use Dump.
void ExpectTyped(const TypedName& typed, TypeCode code, const std::string& typeName,
                 const std::string& name) {
  EXPECT_EQ(typed.typeCode, code) << name;
  EXPECT_EQ(typed.typeName, typeName) << name;
  EXPECT_EQ(typed.name, name);
}

TEST(HeaderParser, ExampleHeaderModelAndMessages) {
  const Parsed parsed = ParseText(kExampleHeader);
  ASSERT_TRUE(parsed.result.Parsed()) << parsed.messages;
  // The notices follow the order of the header: the constructor, the destructor, then the private
  // counter. Comparing the whole string also proves that the three methods and the bean produce no
  // text.
  EXPECT_EQ(parsed.messages,
            "Ignoring constructor or destructor\n"
            "Ignoring constructor or destructor\n"
            "Ignoring variables in web service class : we dont wrap them :)\n");

  const ServiceDescription& model = parsed.model;
  ASSERT_EQ(model.beans.size(), 1u);
  EXPECT_EQ(model.beans[0].className, "Point");
  ASSERT_EQ(model.beans[0].members.size(), 3u);
  ExpectTyped(model.beans[0].members[0], TYPE_INT, "int", "x");
  ExpectTyped(model.beans[0].members[1], TYPE_FLOAT, "float", "y");
  ExpectTyped(model.beans[0].members[2], TYPE_STRING, "string", "label");

  ASSERT_TRUE(model.serviceClass.has_value());
  const ServiceClass& calc = *model.serviceClass;
  EXPECT_EQ(calc.className, "Calc");
  EXPECT_EQ(calc.wrapperClassName, "CalcWrapper");
  ASSERT_EQ(calc.methods.size(), 3u);
  EXPECT_EQ(calc.methods[0].name, "add");
  ExpectTyped(calc.methods[0].returnType, TYPE_INT, "int", "");
  ASSERT_EQ(calc.methods[0].parameters.size(), 2u);
  ExpectTyped(calc.methods[0].parameters[0], TYPE_INT, "int", "a");
  ExpectTyped(calc.methods[0].parameters[1], TYPE_INT, "int", "b");
  EXPECT_EQ(calc.methods[1].name, "move");
  ExpectTyped(calc.methods[1].returnType, TYPE_USER, "Point", "");
  ASSERT_EQ(calc.methods[1].parameters.size(), 2u);
  ExpectTyped(calc.methods[1].parameters[0], TYPE_USER, "Point", "p");
  ExpectTyped(calc.methods[1].parameters[1], TYPE_INT, "int", "dx");
  EXPECT_EQ(calc.methods[2].name, "echo");
  ExpectTyped(calc.methods[2].returnType, TYPE_STRING, "string", "");
  ASSERT_EQ(calc.methods[2].parameters.size(), 1u);
  ExpectTyped(calc.methods[2].parameters[0], TYPE_STRING, "string", "s");

  // The bean and the service class both get an entry, formed from a common prefix and the class's
  // own name.
  EXPECT_EQ(model.classNamespaces, (ClassNamespaceMap{{"Point", "http://vela.example.org/Point"},
                                                      {"Calc", "http://vela.example.org/Calc"}}));
  // The directory part differs from run to run, so just the last four characters are compared. A
  // path shorter than that would make the unsigned subtraction wrap, and substr would throw.
  EXPECT_EQ(model.headerPath.substr(model.headerPath.size() - 4), "/h.h");
}

// Packs many declaration forms into one class. Base classes, the pure specifier, default values
// and array bounds are accepted but leave no trace in the model, so "int n[4]" is recorded as a
// plain int and "double d = 2" as a plain double.
TEST(HeaderParser, MethodShapes) {
  const Parsed parsed = ParseText(
      "class Point { public: int x; };\n"
      "class Calc : public Point, private Point {\n"
      "public:\n"
      "  Calc(int seed);\n"
      "  virtual int f() = 0;\n"
      "  unsigned long g();\n"
      "  int h(Point p), k(int y);\n"
      "  const char* name(const string& s, int n[4], double d = 2, Point** pp);\n"
      "  unsigned int u(signed char c, long l, bool b, void* v);\n"
      "protected:\n"
      "  int* arr[3], &ref;\n"
      "};\n");
  ASSERT_TRUE(parsed.result.Parsed()) << parsed.messages;
  // Variables are reported once per declarator, not once per declaration: "int* arr[3], &ref"
  // yields two notices. The first line belongs to Calc(int seed).
  EXPECT_EQ(parsed.messages,
            "Ignoring constructor or destructor\n"
            "Ignoring variables in web service class : we dont wrap them :)\n"
            "Ignoring variables in web service class : we dont wrap them :)\n");
  // A typed line shows the type code, the quoted type name, const, the stars or ampersand, then
  // the declared name. "int h(Point p), k(int y)" becomes two methods that share the return type
  // int. "void* v" has code 0 and an empty name but keeps its star. Namespaces come out sorted by
  // class name, so Calc precedes Point although Point is defined first.
  EXPECT_EQ(parsed.Dump(),
            "header " + parsed.model.headerPath + "\n"
            "bean Point\n"
            "  member 1 \"int\" x\n"
            "service Calc wrapper CalcWrapper\n"
            "  method f returns 1 \"int\"\n"
            "  method g returns 9 \"unsigned long\"\n"
            "  method h returns 1 \"int\"\n"
            "    parameter 13 \"Point\" p\n"
            "  method k returns 1 \"int\"\n"
            "    parameter 1 \"int\" y\n"
            "  method name returns 6 \"char\" const *\n"
            "    parameter 3 \"string\" const & s\n"
            "    parameter 1 \"int\" n\n"
            "    parameter 7 \"double\" d\n"
            "    parameter 13 \"Point\" ** pp\n"
            "  method u returns 10 \"unsigned int\"\n"
            "    parameter 6 \"char\" c\n"
            "    parameter 4 \"long\" l\n"
            "    parameter 8 \"bool\" b\n"
            "    parameter 0 \"\" * v\n"
            "namespace Calc http://vela.example.org/Calc\n"
            "namespace Point http://vela.example.org/Point\n");
}

// Each parameter type as written, and the code, name and indirection the
// model gives it; code 0 is what the generator refuses.
TEST(HeaderParser, TypeResolution) {
  const struct {
    const char* type;
    TypeCode code;
    const char* name;
    int pointers;
    bool reference;
    // One flag serves the whole type, so the position of a const is lost: "const Point* const*"
    // gives true and two pointers, with nothing to show which level was const.
    bool isConst;
  } cases[] = {
      {"int", TYPE_INT, "int", 0, false, false},
      {"signed", TYPE_INT, "int", 0, false, false},
      {"unsigned", TYPE_UNSIGNED_INT, "unsigned int", 0, false, false},
      {"unsigned int", TYPE_UNSIGNED_INT, "unsigned int", 0, false, false},
      {"short int", TYPE_SHORT, "short", 0, false, false},
      {"unsigned short", TYPE_UNSIGNED_SHORT, "unsigned short", 0, false, false},
      {"long", TYPE_LONG, "long", 0, false, false},
      {"unsigned long int", TYPE_UNSIGNED_LONG, "unsigned long", 0, false, false},
      {"long long", TYPE_NONE, "", 0, false, false},
      {"char", TYPE_CHAR, "char", 0, false, false},
      {"signed char", TYPE_CHAR, "char", 0, false, false},
      {"unsigned char", TYPE_UNSIGNED_CHAR, "unsigned char", 0, false, false},
      {"bool", TYPE_BOOL, "bool", 0, false, false},
      {"float", TYPE_FLOAT, "float", 0, false, false},
      {"double", TYPE_DOUBLE, "double", 0, false, false},
      {"long double", TYPE_NONE, "", 0, false, false},
      {"wchar_t", TYPE_NONE, "", 0, false, false},
      {"const string&", TYPE_STRING, "string", 0, true, true},
      {"string const &", TYPE_STRING, "string", 0, true, true},
      {"Point*", TYPE_USER, "Point", 1, false, false},
      {"const Point* const*", TYPE_USER, "Point", 2, false, true},
      {"const char*", TYPE_CHAR, "char", 1, false, true},
  };
  // Each type is tried as the single parameter of f in a fresh header. Point is defined on the
  // first line so that the rows naming it resolve.
  for (const auto& c : cases) {
    const Parsed parsed = ParseText(std::string("class Point { public: int x; };\nclass Calc {\n\n int f(") +
                                    c.type + " v);\n};\n");
    ASSERT_TRUE(parsed.result.Parsed()) << c.type << ": " << parsed.messages;
    ASSERT_EQ(parsed.model.serviceClass->methods.size(), 1u);
    const TypedName& v = parsed.model.serviceClass->methods[0].parameters.at(0);
    EXPECT_EQ(v.typeCode, c.code) << c.type;
    EXPECT_EQ(v.typeName, c.name) << c.type;
    EXPECT_EQ(v.pointers, c.pointers) << c.type;
    EXPECT_EQ(v.reference, c.reference) << c.type;
    EXPECT_EQ(v.isConst, c.isConst) << c.type;
    EXPECT_EQ(v.line, 4) << c.type;
  }
}

// In a bean the constructor, the destructor and an ordinary method all give the same notice,
// unlike in the service class, where constructors have their own text and methods are kept.
TEST(HeaderParser, BeanMembersAndMethods) {
  const Parsed parsed = ParseText(
      "class Inner { public: double d; };\n"
      "class Bean { public: Bean(); ~Bean(); int get(); Inner in, *pin; char c[8]; };\n");
  ASSERT_TRUE(parsed.result.Parsed()) << parsed.messages;
  EXPECT_EQ(parsed.messages,
            "Ignoring methods in a bean class\n"
            "Ignoring methods in a bean class\n"
            "Ignoring methods in a bean class\n");
  ASSERT_EQ(parsed.model.beans.size(), 2u);
  // Beans are stored in the order of their definitions, so Inner is at index 0 and Bean at index
  // 1.
  const BeanClass& bean = parsed.model.beans[1];
  ASSERT_EQ(bean.members.size(), 3u);
  ExpectTyped(bean.members[0], TYPE_USER, "Inner", "in");
  ExpectTyped(bean.members[1], TYPE_USER, "Inner", "pin");
  ExpectTyped(bean.members[2], TYPE_CHAR, "char", "c");
  EXPECT_FALSE(parsed.model.serviceClass.has_value());
}

// Covers what may stand outside a class: an empty declaration, nested and empty initializer lists,
// a trailing comma, a type without a declarator and variables declared along with a class. None of
// it gives a notice, and helper must not be counted among the methods of Calc.
TEST(HeaderParser, FileScopeDeclarationsAreReadAndNotRecorded) {
  const Parsed parsed = ParseText(
      "using namespace std;\n"
      ";\n"
      "int counter = 3, table[2] = {1, {2, 3},}, empty = {};\n"
      "int helper(int a, char* b[]);\n"
      "const int;\n"
      "class Calc { public: int add(int a); } calc, *pcalc;\n"
      "~Calc();\n");
  ASSERT_TRUE(parsed.result.Parsed()) << parsed.messages;
  EXPECT_EQ(parsed.messages, "");
  ASSERT_TRUE(parsed.model.serviceClass.has_value());
  EXPECT_EQ(parsed.model.serviceClass->methods.size(), 1u);
  EXPECT_TRUE(parsed.model.beans.empty());
}

// Parsed() tells that the grammar accepted the header, not that the service class was found, so
// callers must test serviceClass as well. Point is still recorded as a bean, and its x counts as a
// member without any access label.
TEST(HeaderParser, HeaderWithoutTheServiceClassParses) {
  const Parsed parsed = ParseText("class Point { int x; };\n", "Calc");
  EXPECT_TRUE(parsed.result.Parsed());
  EXPECT_FALSE(parsed.model.serviceClass.has_value());
  EXPECT_EQ(parsed.model.beans.size(), 1u);
  // The service class name is compared exactly.
  EXPECT_FALSE(ParseText("class calc { int f(); };\n").model.serviceClass.has_value());
}

TEST(HeaderParser, ParseErrors) {
  const struct {
    const char* header;
    std::string message;
  } cases[] = {
      {"struct Point { int x; };", ParseError(1, "struct")},
      {"class Calc {\n int f(int);\n};", ParseError(2, ")")},
      {"class Calc {\n std::string f();\n};", ParseError(2, "::")},
      {"class Calc { int f(Unknown u); };", ParseError(1, "Unknown")},
      {"class Calc { int f(void); };", ParseError(1, ")")},
      {"class Calc { int f(...); };", ParseError(1, "...")},
      {"class Calc { int f() const; };", ParseError(1, "const")},
      {"class Calc { int f() { return 1; } };", ParseError(1, "{")},
      {"class Calc { static int f(); };", ParseError(1, "static")},
      {"class Calc { int (*fp)(int); };", ParseError(1, "(")},
      {"class Calc;", ParseError(1, ";")},
      {"class Point {};\nclass Calc : Point {};", ParseError(2, "Point")},
      {"class Calc { int x = -1; };", ParseError(1, "-")},
      {"class Calc { int x(3); };", ParseError(1, "3")},
      {"class Calc { string s = \"a\"; };", ParseError(1, "\"a\"")},
      {"namespace n { }", ParseError(1, "namespace")},
      {"template <class T> class A {};", ParseError(1, "template")},
      {"typedef int I;", ParseError(1, "typedef")},
      {"class Calc { int f(); }", ParseError(0, "")},
      {"class Calc {\n  int f();\n", ParseError(0, "")},
  };
  for (const auto& c : cases) {
    const Parsed parsed = ParseText(c.header);
    EXPECT_EQ(parsed.result.parseStatus, HeaderParser::PARSE_ERROR) << c.header;
    // A parse error leaves exitStatus at 0; the non-zero values belong to fatal scanner failures,
    // so the two results have to be checked separately.
    EXPECT_EQ(parsed.result.exitStatus, 0) << c.header;
    // Comparing the whole text also shows that the parser stops at the first error and adds no
    // further messages.
    EXPECT_EQ(parsed.messages, c.message) << c.header;
  }
}

TEST(HeaderParser, StrayCharactersAndLiteralsTheGrammarRefuses) {
  // A stray character is reported and skipped; the tokens around it may
  // still form a declaration.
  const Parsed harmless = ParseText("class Calc {\n int f(int a) $;\n};");
  EXPECT_TRUE(harmless.result.Parsed());
  EXPECT_EQ(harmless.messages, "Lexical Error at line number: 2\t$");

  // An empty pair of quotes is not a string token: each quote is reported and skipped as a stray
  // character. The parser is then left with "int a, )" and fails at the parenthesis, so three
  // messages stand in a row without a separator.
  const Parsed quotes = ParseText("class Calc {\n int f(int a, \"\");\n};");
  EXPECT_EQ(quotes.result.parseStatus, HeaderParser::PARSE_ERROR);
  EXPECT_EQ(quotes.messages, "Lexical Error at line number: 2\t\"Lexical Error at line number: 2\t\"" +
                                 ParseError(2, ")"));

  const Parsed literal = ParseText("class Calc {\n\n int f(char c = 'x');\n};");
  EXPECT_EQ(literal.messages, ParseError(3, "'x'"));
}

// Pending pointer stars take up parser stack, so 250 of them overflow it while 150 fit. The two
// depths bracket the limit without fixing its exact value; a change to the stack size that moves
// it outside this range fails here.
TEST(HeaderParser, StackOverflow) {
  const std::string deep = "class Calc { int " + std::string(250, '*') + "p; };\n";
  const Parsed overflow = ParseText(deep);
  EXPECT_EQ(overflow.result.parseStatus, HeaderParser::STACK_OVERFLOW);
  // Overflow has its own status and its own text, which ends after the tab without naming a token.
  EXPECT_EQ(overflow.messages, "parser stack overflow at line number: 1\t");

  // The accepted case uses a bean because its members are recorded and can be checked, whereas a
  // variable of the service class would just be ignored.
  const std::string shallow = "class Bean { int " + std::string(150, '*') + "p; };\n";
  const Parsed fine = ParseText(shallow);
  ASSERT_TRUE(fine.result.Parsed()) << fine.messages;
  ASSERT_EQ(fine.model.beans.size(), 1u);
  ExpectTyped(fine.model.beans[0].members.at(0), TYPE_INT, "int", "p");
}

TEST(HeaderParser, ClassDefinedTwiceKeepsTheFirstDefinition) {
  // Include guards are not evaluated, so a header included twice defines its
  // classes twice; the repeated body must change nothing.
  ScratchDirectory dir;
  dir.Write("point.h", "#ifndef POINT_H\n#define POINT_H\nclass Point { public: int x; };\n#endif\n");
  dir.Write("other.h", "#include \"point.h\"\nclass Other { public: float f; };\n");
  // Point is met three times: through point.h, again through other.h, and in calc.h itself with
  // different members. Calc is defined twice in the same file.
  const Parsed parsed = ParsePath(
      dir.Write("calc.h",
                "#include \"point.h\"\n#include \"other.h\"\n"
                "class Point { public: int y; int z(); };\n"
                "class Calc { public: Point get(); int n; };\n"
                "class Calc { public: int extra(); };\n"),
      "Calc");
  ASSERT_TRUE(parsed.result.Parsed()) << parsed.messages;
  // The single notice is for n in the first Calc. The method z() in the repeated Point gives none,
  // so a skipped body is silent as well as unrecorded.
  EXPECT_EQ(parsed.messages, "Ignoring variables in web service class : we dont wrap them :)\n");
  // Point keeps just x from its first definition, without y, and Calc has get but not extra. Each
  // class also appears once in the namespace list.
  EXPECT_EQ(parsed.Dump(),
            "header " + parsed.model.headerPath + "\n"
            "bean Point\n"
            "  member 1 \"int\" x\n"
            "bean Other\n"
            "  member 2 \"float\" f\n"
            "service Calc wrapper CalcWrapper\n"
            "  method get returns 13 \"Point\"\n"
            "namespace Calc http://vela.example.org/Calc\n"
            "namespace Other http://vela.example.org/Other\n"
            "namespace Point http://vela.example.org/Point\n");
}

// The parser has to return to Calc after the closing brace of Point. Otherwise add would be taken
// for a method of the bean, and count for one of its members.
TEST(HeaderParser, NestedClassEndsBackInTheOuterClass) {
  const Parsed parsed = ParseText(
      "class Calc { public:\n"
      "  class Point { public: int x; } origin;\n"
      "  int add(int a);\n"
      "  int count;\n"
      "};\n");
  ASSERT_TRUE(parsed.result.Parsed()) << parsed.messages;
  // The two notices are for origin, declared along with the nested class, and for count. Both
  // therefore belong to Calc, and Point is left with x alone.
  EXPECT_EQ(parsed.messages,
            "Ignoring variables in web service class : we dont wrap them :)\n"
            "Ignoring variables in web service class : we dont wrap them :)\n");
  ASSERT_EQ(parsed.model.beans.size(), 1u);
  ASSERT_EQ(parsed.model.beans[0].members.size(), 1u);
  ASSERT_TRUE(parsed.model.serviceClass.has_value());
  ASSERT_EQ(parsed.model.serviceClass->methods.size(), 1u);
  EXPECT_EQ(parsed.model.serviceClass->methods[0].name, "add");
}

// A qualifier that follows the type name must not reset the type already read. The checks cover
// the type and the name; ExpectTyped leaves the const flag itself untested here.
TEST(HeaderParser, ConstAndVirtualAfterATypeKeepTheType) {
  const Parsed parsed = ParseText(
      "class Bean { public: char const c; const int i; };\n"
      "class Calc { public: int virtual f(char const x); string const g(); };\n");
  ASSERT_TRUE(parsed.result.Parsed()) << parsed.messages;
  EXPECT_EQ(parsed.messages, "");
  ExpectTyped(parsed.model.beans.at(0).members.at(0), TYPE_CHAR, "char", "c");
  ExpectTyped(parsed.model.beans.at(0).members.at(1), TYPE_INT, "int", "i");
  ASSERT_EQ(parsed.model.serviceClass->methods.size(), 2u);
  ExpectTyped(parsed.model.serviceClass->methods[0].returnType, TYPE_INT, "int", "");
  ExpectTyped(parsed.model.serviceClass->methods[0].parameters.at(0), TYPE_CHAR, "char", "x");
  ExpectTyped(parsed.model.serviceClass->methods[1].returnType, TYPE_STRING, "string", "");
}

// Known class names must belong to a single parse. If Point survived from the first header, the
// second would parse without error. The error falls on "p", the token after the unknown name,
// whereas in a parameter list it falls on the unknown name itself.
TEST(HeaderParser, ClassNamesDoNotLeakBetweenParses) {
  EXPECT_TRUE(ParseText("class Point { int x; };\n").result.Parsed());
  const Parsed second = ParseText("class Calc { Point p; };\n");
  EXPECT_EQ(second.result.parseStatus, HeaderParser::PARSE_ERROR);
  EXPECT_EQ(second.messages, ParseError(1, "p"));
}

// A file that cannot be opened shows up in parseStatus alone: exitStatus stays 0 and no message is
// written, so the caller has to report it.
TEST(ServiceHeaderReader, HeaderThatCannotBeOpened) {
  ScratchDirectory dir;
  const Parsed parsed = ParsePath(dir.Path() + "/none.h", "Calc");
  EXPECT_EQ(parsed.result.parseStatus, HeaderReadResult::NOT_OPENED);
  EXPECT_EQ(parsed.result.exitStatus, 0);
  EXPECT_EQ(parsed.messages, "");
}

TEST(ServiceHeaderReader, FatalScannerFailuresStopTheParse) {
  // The include sits inside an open class body, so the failure comes in the middle of a parse. The
  // expected text holds just the include message, with no parse error after it.
  const Parsed missing = ParseText("class Calc {\n#include \"gone.h\"\n int f(); };\n");
  EXPECT_EQ(missing.result.exitStatus, 1);
  EXPECT_FALSE(missing.result.Parsed());
  EXPECT_EQ(missing.messages, "File included from \"gone.h\" is not found on path\n");

  ScratchDirectory dir;
  // Including a directory gets past the search for the file but fails when the scanner reads it.
  // That gives status 2, and the text goes to errors instead of messages.
  dir.MakeDirectory("d");
  const Parsed unreadable = ParsePath(dir.Write("h.h", "#include \"d\"\n"), "Calc");
  EXPECT_EQ(unreadable.result.exitStatus, 2);
  EXPECT_EQ(unreadable.messages, "");
  EXPECT_EQ(unreadable.errors, "input in flex scanner failed\n");
}

}  // namespace

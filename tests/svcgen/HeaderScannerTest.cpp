// Tests of the header scanner: tokens, keywords and alternative words,
// comments, directives, includes, stray characters and line numbers.
#include "tools/svcgen/HeaderScanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDirectory.h"
#include "tools/svcgen/HeaderGrammar.hpp"
#include "tools/svcgen/KeywordTable.h"

namespace {

// Each test writes a small header into a scratch directory, runs a real HeaderScanner over it to
// the end, and compares the complete result. ScanText creates the directory and the file and hands
// over to ScanPath, which tests with several files call directly. ScanPath pulls tokens until
// NextToken returns 0 and gathers them in parallel vectors, where one index describes one token's
// kind, text and line. The two output streams and the fatal status are kept separately, so a test
// can tell a reported character from a failed include or a read error.
struct Scan {
  std::vector<int> kinds;
  std::vector<std::string> texts;
  std::vector<int> lines;
  std::string messages;
  std::string errors;
  int fatal = 0;
};

// The names in `classNames` are registered before the first token is read, in place of the parser,
// which would otherwise register them while scanning goes on.
Scan ScanPath(const std::string& path, const std::string& includeDirectory,
              const std::vector<std::string>& classNames = {}) {
  Scan scan;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    ADD_FAILURE() << "cannot open " << path;
    return scan;
  }
  std::ostringstream messages;
  std::ostringstream errors;
  {
    // The scanner gets its own block so that it is gone before fclose; the file belongs to this
    // function, and the scanner reads from it until then.
    HeaderScanner scanner(messages, errors);
    for (const std::string& name : classNames) scanner.ClassNames().Add(name);
    scanner.Open(file, includeDirectory);
    // A kind of 0 ends the loop both at the end of input and after a fatal failure, which is why
    // the fatal status is fetched separately below. Text and line describe the last token
    // returned, so they are copied before the next call replaces them.
    for (int kind = scanner.NextToken(); kind != 0; kind = scanner.NextToken()) {
      scan.kinds.push_back(kind);
      scan.texts.push_back(scanner.CurrentText());
      scan.lines.push_back(scanner.CurrentLine());
    }
    EXPECT_EQ(scanner.NextToken(), 0) << "end of input is sticky";
    scan.fatal = scanner.FatalExitStatus();
  }
  std::fclose(file);
  scan.messages = messages.str();
  scan.errors = errors.str();
  return scan;
}

// Scans `text` as the outermost file of a scratch directory.
Scan ScanText(const std::string& text, const std::vector<std::string>& classNames = {}) {
  // The directory is removed when this function returns, after ScanPath has finished reading. It
  // also serves as the include directory, so with only h.h in it any other quoted include fails.
  ScratchDirectory dir;
  return ScanPath(dir.Write("h.h", text), dir.Path(), classNames);
}

// The message has no newline at its end, so the reports of several stray characters follow each
// other directly, and the expected text is a plain concatenation. The character is appended as a
// raw byte, even an unprintable one.
std::string Lexical(int line, char c) {
  return "Lexical Error at line number: " + std::to_string(line) + "\t" + std::string(1, c);
}

TEST(HeaderScanner, ClassDeclarationTokens) {
  const std::string text = "class Calc { public: int add(int a, int b); };";
  // Punctuation of one character has its own character code as its kind, while keywords, names and
  // longer operators use the grammar's constants.
  const std::vector<int> expected = {KW_CLASS, IDENTIFIER, '{', KW_PUBLIC, ':', KW_INT,
                                     IDENTIFIER, '(', KW_INT, IDENTIFIER, ',', KW_INT,
                                     IDENTIFIER, ')', ';', '}', ';'};
  const Scan plain = ScanText(text);
  EXPECT_EQ(plain.kinds, expected);
  EXPECT_EQ(plain.texts, (std::vector<std::string>{"class", "Calc", "{", "public", ":", "int", "add",
                                                   "(", "int", "a", ",", "int", "b", ")", ";", "}",
                                                   ";"}));
  EXPECT_EQ(plain.messages, "");

  // Once the parser has registered Calc, it scans as a class name; the
  // comparison is case-sensitive and on whole words.
  std::vector<int> registered = expected;
  // Index 1 is the word Calc. It is the only kind that changes, since the text and the other
  // sixteen tokens stay as they were.
  registered[1] = CLASS_NAME;
  EXPECT_EQ(ScanText(text, {"Calc"}).kinds, registered);
  EXPECT_EQ(ScanText("calc Calcx", {"Calc"}).kinds, (std::vector<int>{IDENTIFIER, IDENTIFIER}));
}

TEST(HeaderScanner, KeywordTableHoldsKeywordsAndAlternativeWords) {
  // The 75 entries are 64 keywords and 11 alternative words, so adding or dropping a word means
  // changing this number as well.
  EXPECT_EQ(KeywordTable().size(), 75u);
  EXPECT_EQ(KeywordToken("string"), KW_STRING);
  EXPECT_EQ(KeywordToken("wchar_t"), KW_WCHAR_T);
  EXPECT_EQ(KeywordToken("String"), 0);
  // 0 means "not reserved". The word include is not in the table, so outside a directive it can
  // serve as an ordinary name.
  EXPECT_EQ(KeywordToken("include"), 0);
}

TEST(HeaderScanner, AlternativeWordsScanAsTheirOperators) {
  const struct {
    const char* word;
    const char* symbol;
  } cases[] = {{"and", "&&"},   {"and_eq", "&="}, {"bitand", "&"}, {"bitor", "|"},
               {"compl", "~"},  {"not", "!"},     {"not_eq", "!="}, {"or", "||"},
               {"or_eq", "|="}, {"xor", "^"},     {"xor_eq", "^="}};
  for (const auto& c : cases) {
    // The blanks matter for the words: "aandb" would be a single identifier, whereas "a&&b" would
    // still be three tokens.
    const Scan word = ScanText(std::string("a ") + c.word + " b");
    const Scan symbol = ScanText(std::string("a ") + c.symbol + " b");
    EXPECT_EQ(word.kinds, symbol.kinds) << c.word;
    // This one has to be an ASSERT, because the next line reads index 1.
    ASSERT_EQ(word.kinds.size(), 3u) << c.word;
    EXPECT_EQ(word.texts[1], c.word) << "the token text is what was written";
  }
}

TEST(HeaderScanner, OperatorsTakeTheLongestMatch) {
  // No token exists for "<=>", so the longest match takes "<=" and leaves ">" over. In the same
  // way "::~" gives the scope operator followed by '~'.
  const Scan scan = ScanText("<<= >>= ->* -> ... .* :: ++ -- a.b ::~ <=>");
  EXPECT_EQ(scan.kinds, (std::vector<int>{OP_SHL_ASSIGN, OP_SHR_ASSIGN, OP_ARROW_STAR, OP_ARROW,
                                          OP_ELLIPSIS, OP_DOT_STAR, OP_SCOPE, OP_INC, OP_DEC,
                                          IDENTIFIER, '.', IDENTIFIER, OP_SCOPE, '~', OP_LE,
                                          '>'}));
}

TEST(HeaderScanner, Literals) {
  // Several cases show where a literal stops. In "08" the 8 is no octal digit, so 0 and 8 come out
  // as two integers, yet "08.5" is one floating literal because that match is longer. "0x" without
  // a hex digit falls apart into 0 and the name x, and L is a prefix only directly before a quote.
  const struct {
    const char* text;
    std::vector<int> kinds;
    std::vector<std::string> texts;
  } cases[] = {
      {"0x1Fu 017 42UL 7lU 9l", {INTEGER_LITERAL, INTEGER_LITERAL, INTEGER_LITERAL, INTEGER_LITERAL,
                                 INTEGER_LITERAL},
       {"0x1Fu", "017", "42UL", "7lU", "9l"}},
      {"08", {INTEGER_LITERAL, INTEGER_LITERAL}, {"0", "8"}},
      {"0x", {INTEGER_LITERAL, IDENTIFIER}, {"0", "x"}},
      {"1.5f .5 1. 1e10 2E-3L 08.5", {FLOATING_LITERAL, FLOATING_LITERAL, FLOATING_LITERAL,
                                      FLOATING_LITERAL, FLOATING_LITERAL, FLOATING_LITERAL},
       {"1.5f", ".5", "1.", "1e10", "2E-3L", "08.5"}},
      {"'a' L'x' '\\'' 'ab'", {CHARACTER_LITERAL, CHARACTER_LITERAL, CHARACTER_LITERAL,
                               CHARACTER_LITERAL},
       {"'a'", "L'x'", "'\\''", "'ab'"}},
      {"\"hi there\" L\"w\" \"a\\\"b\"", {STRING_LITERAL, STRING_LITERAL, STRING_LITERAL},
       {"\"hi there\"", "L\"w\"", "\"a\\\"b\""}},
      {"L Lx _a1", {IDENTIFIER, IDENTIFIER, IDENTIFIER}, {"L", "Lx", "_a1"}},
  };
  for (const auto& c : cases) {
    const Scan scan = ScanText(c.text);
    EXPECT_EQ(scan.kinds, c.kinds) << c.text;
    EXPECT_EQ(scan.texts, c.texts) << c.text;
    EXPECT_EQ(scan.messages, "") << c.text;
  }
}

TEST(HeaderScanner, CommentsAndDirectivesProduceNoTokens) {
  const Scan scan = ScanText(
      "#ifndef X\n"
      "#define X 1 \\\n"
      "  continued\n"
      "int a; /* one\n"
      "two */ int b; // trailing\n"
      "#if 0\n"
      "int c;\n"
      "#else\n"
      "int d;\n"
      "#endif\n"
      "//* line comment, not block\n"
      "int e;\n");
  // Both `int c` under #if 0 and `int d` under #else are present: directive lines are dropped
  // without evaluating their conditions, so both branches reach the parser.
  EXPECT_EQ(scan.texts, (std::vector<std::string>{"int", "a", ";", "int", "b", ";", "int", "c", ";",
                                                  "int", "d", ";", "int", "e", ";"}));
  EXPECT_EQ(scan.lines, (std::vector<int>{4, 4, 4, 5, 5, 5, 7, 7, 7, 9, 9, 9, 12, 12, 12}));
  EXPECT_EQ(scan.messages, "");
}

TEST(HeaderScanner, StrayCharactersAreReportedWithTheirLine) {
  const Scan scan = ScanText("int a;\n\"\" $ @ ` \\\n\v\x7f\xe9 int b;\n");
  EXPECT_EQ(scan.texts, (std::vector<std::string>{"int", "a", ";", "int", "b", ";"}));
  EXPECT_EQ(scan.messages, Lexical(2, '"') + Lexical(2, '"') + Lexical(2, '$') + Lexical(2, '@') +
                               Lexical(2, '`') + Lexical(2, '\\') + Lexical(3, '\v') +
                               Lexical(3, '\x7f') + Lexical(3, '\xe9'));
  // Stray characters are only reported; the scan goes on and finds `int b;` after them.
  EXPECT_EQ(scan.fatal, 0);
}

TEST(HeaderScanner, CrLfIsOneNewlineAndALoneCrIsStray) {
  const Scan crlf = ScanText("int a;\r\n#define X\r\nint b; // c\r\nint c;\r\n");
  EXPECT_EQ(crlf.messages, "");
  EXPECT_EQ(crlf.lines, (std::vector<int>{1, 1, 1, 3, 3, 3, 4, 4, 4}));
  const Scan lone = ScanText("int a;\rint b;\n");
  // A lone CR does not advance the line counter, and the declaration after it is still scanned,
  // which gives six tokens in all.
  EXPECT_EQ(lone.messages, Lexical(1, '\r'));
  EXPECT_EQ(lone.kinds.size(), 6u);
}

TEST(HeaderScanner, TokensLongerThanTheInputBuffer) {
  // The name cannot fit in the buffer at once, so the scanner has to refill in the middle of a
  // token. Comparing the full text catches characters lost or repeated there.
  const std::string name(40000, 'n');
  const Scan scan = ScanText("int " + name + ";");
  ASSERT_EQ(scan.texts.size(), 3u);
  EXPECT_EQ(scan.texts[1], name);
}

TEST(HeaderScanner, AngleIncludesAreSkipped) {
  ScratchDirectory dir;
  // A file of that name does exist in the include directory, so its declaration would show up if
  // angle includes were followed.
  dir.Write("stdio.h", "int should_not_appear;");
  const Scan scan = ScanPath(dir.Write("h.h", "#include <stdio.h>\n# include<stdio.h>\nint a;\n"),
                             dir.Path());
  EXPECT_EQ(scan.texts, (std::vector<std::string>{"int", "a", ";"}));
  EXPECT_EQ(scan.lines, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(scan.messages, "");
}

TEST(HeaderScanner, QuotedIncludeContinuesInTheFileAndComesBack) {
  ScratchDirectory dir;
  dir.Write("point.h", "class Point {\n int x; };\n");
  // Including point.h twice shows that a header can be entered again, since nothing here acts as
  // an include guard. The comment behind the second directive has to vanish when the scanner comes
  // back to that line.
  const Scan scan = ScanPath(
      dir.Write("h.h", "int a;\n#include \"point.h\"\nint b;\n#include \"point.h\" // again\nint c;\n"),
      dir.Path());
  EXPECT_EQ(scan.texts,
            (std::vector<std::string>{"int", "a", ";", "class", "Point", "{", "int", "x", ";", "}",
                                      ";", "int", "b", ";", "class", "Point", "{", "int", "x", ";",
                                      "}", ";", "int", "c", ";"}));
  // The included file continues the count; its end resets it to 0, and the
  // newline of the directive makes the next line 1.
  EXPECT_EQ(scan.lines, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3,
                                          3, 3, 1, 1, 1}));
  EXPECT_EQ(scan.messages, "");
}

TEST(HeaderScanner, IncludesAreFoundInTheIncludeDirectory) {
  ScratchDirectory dir;
  dir.Write("sub/a.h", "#include \"b.h\"\nint a;\n");
  dir.Write("sub/b.h", "int b;\n");
  dir.Write("b.h", "int wrong;\n");
  // The include directory is sub, and it also applies to the include inside a.h. The b.h one level
  // up is a decoy that would yield `int wrong;`.
  const Scan scan = ScanPath(dir.Write("sub/main.h", "#include \"a.h\"\n"), dir.Path() + "/sub");
  EXPECT_EQ(scan.texts, (std::vector<std::string>{"int", "b", ";", "int", "a", ";"}));
}

TEST(HeaderScanner, IncludeWithTheNameOnTheNextLineEchoesTheNewline) {
  ScratchDirectory dir;
  dir.Write("x.h", "int x;");
  const Scan scan = ScanPath(dir.Write("h.h", "#include\n\"x.h\"\nint y;\n"), dir.Path());
  // The newline between the directive and the name is echoed to the messages, but the include
  // itself still works.
  EXPECT_EQ(scan.messages, "\n");
  EXPECT_EQ(scan.texts, (std::vector<std::string>{"int", "x", ";", "int", "y", ";"}));
}

TEST(HeaderScanner, IncludeEndingInsideACommentLeavesTheIncluderInTheComment) {
  ScratchDirectory dir;
  dir.Write("open.h", "int a; /* never closed\n");
  const Scan scan = ScanPath(dir.Write("h.h", "#include \"open.h\"\nint hidden;\n*/ int b;\n"),
                             dir.Path());
  EXPECT_EQ(scan.texts, (std::vector<std::string>{"int", "a", ";", "int", "b", ";"}));
}

TEST(HeaderScanner, MissingIncludeIsFatal) {
  const Scan scan = ScanText("int a;\n#include \"missing.h\"\nint b;\n");
  EXPECT_EQ(scan.fatal, 1);
  // The message repeats the name as written, quotes included.
  EXPECT_EQ(scan.messages, "File included from \"missing.h\" is not found on path\n");
  EXPECT_EQ(scan.texts, (std::vector<std::string>{"int", "a", ";"}));
}

TEST(HeaderScanner, IncludeWordInsideADirectiveStartsAnInclude) {
  // The letters "include" inside MY_include_H are enough to start an include. What follows them,
  // _H, is taken as the name, and as no such file exists the scan ends before `int a;`.
  const Scan scan = ScanText("#ifndef MY_include_H\nint a;\n");
  EXPECT_EQ(scan.fatal, 1);
  EXPECT_EQ(scan.messages, "File included from _H is not found on path\n");
  EXPECT_TRUE(scan.kinds.empty());
}

TEST(HeaderScanner, TenSuspendedInputsAreTheLimit) {
  // f0 includes f1, ..., f9 includes f10: ten inputs suspended, accepted.
  ScratchDirectory dir;
  for (int i = 0; i < 10; ++i) {
    dir.Write("f" + std::to_string(i) + ".h", "#include \"f" + std::to_string(i + 1) + ".h\"\n");
  }
  dir.Write("f10.h", "int deepest;\n");
  const Scan ten = ScanPath(dir.Path() + "/f0.h", dir.Path());
  EXPECT_EQ(ten.fatal, 0);
  EXPECT_EQ(ten.texts, (std::vector<std::string>{"int", "deepest", ";"}));

  // One level more, or a header including itself, stops the run.
  dir.Write("f10.h", "#include \"f11.h\"\n");
  // The file f11.h exists, so the failure can only come from the depth: entering it would suspend
  // f0 to f10, which is eleven inputs.
  dir.Write("f11.h", "int deeper;\n");
  const Scan eleven = ScanPath(dir.Path() + "/f0.h", dir.Path());
  EXPECT_EQ(eleven.fatal, 1);
  EXPECT_EQ(eleven.messages, "Includes nested too deeply");
  EXPECT_TRUE(eleven.kinds.empty());

  const Scan self = ScanPath(dir.Write("self.h", "int s;\n#include \"self.h\"\n"), dir.Path());
  EXPECT_EQ(self.fatal, 1);
  EXPECT_EQ(self.messages, "Includes nested too deeply");
  // The outer file and ten nested copies make eleven passes of three tokens each, 33 in all,
  // before the next include is refused.
  EXPECT_EQ(self.kinds.size(), 33u) << "the outer file and ten includes each gave int s ;";
}

TEST(HeaderScanner, ReadErrorIsFatalWithStatusTwo) {
  ScratchDirectory dir;
  // On Linux a directory can be opened for reading but the first read fails, so this reaches the
  // read error path and not the "not found" one.
  dir.MakeDirectory("adir");
  const Scan scan = ScanPath(dir.Write("h.h", "int a;\n#include \"adir\"\nint b;\n"), dir.Path());
  EXPECT_EQ(scan.fatal, 2);
  EXPECT_EQ(scan.errors, "input in flex scanner failed\n");
  EXPECT_EQ(scan.texts, (std::vector<std::string>{"int", "a", ";"}));
}

}  // namespace

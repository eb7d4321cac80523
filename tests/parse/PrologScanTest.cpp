// Prolog scanning: which bodies are known to carry no document type
// declaration, which carry one, and which it cannot tell.
#include <gtest/gtest.h>

#include <string>

#include "engine/parse/PrologScan.h"

namespace {

// Runs two functions over tables of body beginnings. ScanProlog sorts a body into plain, document
// type or unsure, and PlainDeclarationLength measures an XML declaration or returns 0 when it does
// not accept it. Both take a pointer and a length, so bodies with zero bytes inside are passed
// whole.
TEST(PrologScan, Kinds) {
  // DOCTYPE text inside a comment or processing instruction does not count, and a comment that
  // never ends leaves no room for a real one, so those rows are plain. The UTF-16 and UTF-32 rows
  // give explicit lengths because their strings would otherwise end at the first zero byte.
  const struct {
    const char* what;
    std::string body;
    PrologKind kind;
  } cases[] = {
      {"element at once", "<s:Envelope/>", PROLOG_PLAIN},
      {"declaration, space, comment, PI", "\xEF\xBB\xBF<?xml version='1.0' encoding=\"utf-8\"?>\r\n<!-- <!DOCTYPE x> -->"
                                          "<?pi <!DOCTYPE?><_a/>", PROLOG_PLAIN},
      {"latin encoding", "<?xml version='1.0' encoding='ISO-8859-1'?><a/>", PROLOG_PLAIN},
      {"empty", "", PROLOG_PLAIN},
      {"unterminated comment", "<!-- <!DOCTYPE a>", PROLOG_PLAIN},
      {"doctype", "<!DOCTYPE a><a/>", PROLOG_DOCTYPE},
      {"doctype after the rest", "<?xml version='1.0'?> <!--c--> <?p?>\n<!DOCTYPE a [<!ENTITY e 'x'>]><a/>",
       PROLOG_DOCTYPE},
      {"other declaration", "<!ELEMENT a ANY><a/>", PROLOG_UNSURE},
      {"UTF-16 with mark", std::string("\xFF\xFE<\0a\0/\0>\0", 10), PROLOG_UNSURE},
      {"UTF-16 without mark", std::string("<\0a\0/\0>\0", 8), PROLOG_UNSURE},
      {"UTF-16 big end", std::string("\0<\0a\0/\0>", 8), PROLOG_UNSURE},
      {"UTF-32", std::string("<\0\0\0a\0\0\0", 8), PROLOG_UNSURE},
      {"encoding that may hide markup", "<?xml version='1.0' encoding='IBM037'?>\x4c\x5a", PROLOG_UNSURE},
      {"encoding given without quotes", "<?xml version='1.0' encoding=utf-8?><a/>", PROLOG_UNSURE},
      {"non-ASCII element name", "<\xC3\xA9/>", PROLOG_UNSURE},
      {"text first", "hello", PROLOG_UNSURE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kind, ScanProlog(c.body.data(), c.body.size())) << c.what;
}

// Declarations the reader may check itself (their length) and those it
// leaves to the parser (0).
TEST(PrologScan, PlainDeclarations) {
  // Accepted rows have version 1.0, UTF-8 in either case if an encoding is named, and spaces or
  // tabs between the parts. A line break, a missing space, swapped parts, mixed quotes or a
  // leading byte order mark each give 0.
  const struct {
    std::string declaration;
    bool plain;
  } cases[] = {
      {"<?xml version=\"1.0\"?>", true},
      {"<?xml version='1.0' encoding='UTF-8'?>", true},
      {"<?xml version = '1.0'\tencoding=\"utf-8\" standalone='no' ?>", true},
      {"<?xml version='1.0' standalone='yes'?>", true},
      {"<?xml version='1.1'?>", false},
      {"<?xml version='1.0' encoding='ISO-8859-1'?>", false},
      {"<?xml version='1.0' encoding='UTF-16'?>", false},
      {"<?xml version='1.0'\nencoding='UTF-8'?>", false},
      {"<?xml version='1.0'encoding='UTF-8'?>", false},
      {"<?xml version='1.0' standalone='yes' encoding='UTF-8'?>", false},
      {"<?xml version='1.0' standalone='YES'?>", false},
      {"<?xml version=\"1.0'?>", false},
      {"<?xml version='1.0'", false},
      {"<?XML version='1.0'?>", false},
      {"\xEF\xBB\xBF<?xml version='1.0'?>", false},
  };
  for (const auto& c : cases) {
    std::string body = c.declaration + "<a/>";
    // The element added after the declaration must not be counted: the first row expects 21, the
    // length of its declaration alone.
    EXPECT_EQ(c.plain ? c.declaration.size() : 0, PlainDeclarationLength(body.data(), body.size())) << c.declaration;
  }
  // A second declaration right after the first makes the result 0 rather than 21, so such a body
  // is not taken as plain.
  std::string twice = "<?xml version='1.0'?><?xml version='1.0'?><a/>";
  EXPECT_EQ(0u, PlainDeclarationLength(twice.data(), twice.size()));
}

}  // namespace

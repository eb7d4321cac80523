// A look at the start of an XML document, before any parser runs: does its
// prolog hold a document type declaration? Bodies in an ASCII-compatible
// encoding are answered for certain; anything else (UTF-16 or UTF-32, an
// encoding whose bytes may hide markup, a name that is not ASCII) is left
// to a parser that reports declarations itself.
#ifndef VELA_PARSE_PROLOGSCAN_H
#define VELA_PARSE_PROLOGSCAN_H

#include <cstddef>

enum PrologKind {
  PROLOG_PLAIN,    // no document type declaration before the root element
  PROLOG_DOCTYPE,  // a document type declaration
  PROLOG_UNSURE,   // not decidable from the bytes alone
};

PrologKind ScanProlog(const char* data, std::size_t size);

// The length of an XML declaration at data that states nothing a parser
// must act on: version 1.0, UTF-8 or no encoding, standalone or not, on one
// line, with no second declaration after it. 0 for any other start.
std::size_t PlainDeclarationLength(const char* data, std::size_t size);

#endif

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

#endif

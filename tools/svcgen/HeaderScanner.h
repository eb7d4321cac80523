// Tokenizer for service headers. Drops comments and preprocessor lines,
// follows quoted includes (at most ten deep), reports stray characters and
// keeps going, and tells known class names apart from other identifiers.
// Token kinds are those of the header grammar (HeaderGrammar.hpp).
#ifndef VELA_SVCGEN_HEADERSCANNER_H
#define VELA_SVCGEN_HEADERSCANNER_H

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "tools/svcgen/KnownClassNames.h"

class HeaderScanner {
 public:
  // Stray characters, include failures and the echo of a newline read while
  // looking for an include name go to `messages`; failures of the input
  // machinery itself (read errors, exhausted memory) go to `errors`.
  HeaderScanner(std::ostream& messages, std::ostream& errors);
  ~HeaderScanner();
  HeaderScanner(const HeaderScanner&) = delete;
  HeaderScanner& operator=(const HeaderScanner&) = delete;

  // Makes `file` the current input (it stays the caller's). Quoted include
  // names are opened relative to `includeDirectory` ("" is the working
  // directory). A CR LF pair reads as one newline.
  void Open(std::FILE* file, const std::string& includeDirectory);

  // The next token kind, 0 at the end of the outermost file. After a fatal
  // failure (see FatalExitStatus) it returns 0 and reads nothing more.
  int NextToken();
  // The characters of the last token returned; empty at the end of input.
  const std::string& CurrentText() const;
  // The line counter: starts at 1, reset to 0 at the end of every file.
  int CurrentLine() const;

  // 0 while scanning can go on. Otherwise the exit status the program has to
  // end with: 1 after an include failure (too deep, file not found), 2 after
  // a read error or exhausted memory. The message has been written.
  int FatalExitStatus() const;

  // Names the parser registers; identifiers equal to one scan as CLASS_NAME.
  KnownClassNames& ClassNames();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

#endif

// Everything one parse of a service header works with: the scanner it reads
// tokens from, the model builder its actions feed, and the storage that keeps
// the grammar's semantic values alive until the parse ends.
#ifndef VELA_SVCGEN_PARSESESSION_H
#define VELA_SVCGEN_PARSESESSION_H

#include <deque>
#include <string>

#include "tools/svcgen/Declarator.h"
#include "tools/svcgen/HeaderScanner.h"
#include "tools/svcgen/ModelBuilder.h"

struct ParseSession {
  ParseSession(HeaderScanner& s, ModelBuilder& b) : scanner(s), builder(b) {}

  // Semantic values are plain pointers on the parser's stack; the objects
  // they point to live here, so an aborted parse leaks nothing.
  template <typename T>
  T* Make(std::deque<T>& pool) {
    pool.emplace_back();
    return &pool.back();
  }
  const std::string* Text(const std::string& text) {
    texts.push_back(text);
    return &texts.back();
  }

  HeaderScanner& scanner;
  ModelBuilder& builder;
  std::deque<std::string> texts;
  std::deque<SpecifierTexts> specifierLists;
  std::deque<Declarator> declarators;
  std::deque<DeclaratorList> declaratorLists;
  std::deque<Parameter> parameters;
  std::deque<ParameterList> parameterLists;
};

#endif

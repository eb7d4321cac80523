// Builds the ServiceDescription while the header grammar reduces: class heads
// and ends, and member declarations of the class being read.
#ifndef VELA_SVCGEN_MODELBUILDER_H
#define VELA_SVCGEN_MODELBUILDER_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tools/svcgen/Declarator.h"
#include "tools/svcgen/KnownClassNames.h"
#include "tools/svcgen/ServiceDescription.h"

class ModelBuilder {
 public:
  // Messages about declarations the model cannot hold go to `messages`.
  ModelBuilder(ServiceDescription& description, KnownClassNames& classNames,
               std::string serviceClassName, std::ostream& messages);

  // A class head was read (its "{" is next). A new name becomes the service
  // class or a bean and is registered as a class name; a body of a name seen
  // before is skipped, so a header read twice changes nothing.
  void BeginClass(const std::string& name);
  // The closing brace of the innermost class body; the enclosing class, if
  // any, is current again.
  void EndClass();
  // A member declaration of the current class, complete with its ";".
  void MemberDeclaration(const SpecifierTexts& specifiers, const DeclaratorList& declarators);

  // Type code and name of a specifier sequence: int, char, bool, float,
  // double, string or a known class, with long, short, signed and unsigned
  // for the integer types; code 0 for anything else (void included).
  TypedName ResolveType(const SpecifierTexts& specifiers) const;

 private:
  enum Kind { KIND_SERVICE, KIND_BEAN, KIND_SKIPPED };
  struct OpenClass {
    Kind kind;
    std::size_t beanIndex;  // for KIND_BEAN
  };

  void FunctionMember(const SpecifierTexts& specifiers, const TypedName& type,
                      const Declarator& declarator, const OpenClass& current);

  ServiceDescription& description_;
  KnownClassNames& classNames_;
  std::string serviceClassName_;
  std::ostream& messages_;
  std::vector<OpenClass> open_;  // innermost last
};

#endif

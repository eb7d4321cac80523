// What the grammar hands to the model builder for one declarator: the name it
// declares, its pointer and reference operators, the line it was read on and,
// for a function declarator, its parameters. Array bounds and initializers
// are not kept.
#ifndef VELA_SVCGEN_DECLARATOR_H
#define VELA_SVCGEN_DECLARATOR_H

#include <string>
#include <vector>

// The texts a specifier sequence contributes, in order: class names and type
// keywords such as "unsigned", "int", and "const"; "virtual" contributes none.
typedef std::vector<std::string> SpecifierTexts;

// Pointer and reference operators in front of a declarator-id.
struct Indirection {
  int pointers = 0;  // number of "*"
  bool reference = false;
};

struct Parameter {
  SpecifierTexts specifiers;
  std::string name;
  Indirection indirection;
  int line = 0;
};

struct Declarator {
  std::string name;  // for a destructor "~X", the text X
  Indirection indirection;
  int line = 0;
  bool isFunction = false;
  std::vector<Parameter> parameters;  // of every parameter list, in order
};

typedef std::vector<Declarator> DeclaratorList;
typedef std::vector<Parameter> ParameterList;

#endif

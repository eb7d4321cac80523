// What the grammar hands to the model builder for one declarator: the name it
// declares and, for a function declarator, its parameters. Pointer and
// reference operators, array bounds and initializers are not kept.
#ifndef VELA_SVCGEN_DECLARATOR_H
#define VELA_SVCGEN_DECLARATOR_H

#include <string>
#include <vector>

// The texts a specifier sequence contributes, in order: class names and type
// keywords such as "unsigned", "int"; "const" and "virtual" contribute none.
typedef std::vector<std::string> SpecifierTexts;

struct Parameter {
  SpecifierTexts specifiers;
  std::string name;
};

struct Declarator {
  std::string name;  // for a destructor "~X", the text X
  bool isFunction = false;
  std::vector<Parameter> parameters;  // of every parameter list, in order
};

typedef std::vector<Declarator> DeclaratorList;
typedef std::vector<Parameter> ParameterList;

#endif

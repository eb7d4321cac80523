// The class model svcgen builds from a service header: the service class whose
// methods get wrapped, the bean classes it exchanges, and a namespace per class.
// The wrapper and WSDL generators work from this model alone.
#ifndef VELA_SVCGEN_SERVICEDESCRIPTION_H
#define VELA_SVCGEN_SERVICEDESCRIPTION_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/svcgen/TypeCode.h"

// A type and a name: a parameter, a bean member, or (with an empty name) a
// method's return. For TYPE_USER the type name is the class name.
// The generators map it by code; `spelled` keeps the type as written (without
// const) for messages about a type that has no code.
struct TypedName {
  TypeCode typeCode = TYPE_NONE;
  std::string typeName;
  std::string name;
  int pointers = 0;        // "*" operators
  bool reference = false;  // "&"
  bool isConst = false;
  std::string spelled;     // "unsigned long", "Point", "void", "long long"
  int line = 0;            // where it was declared
};

struct ServiceMethod {
  std::string name;
  TypedName returnType;
  std::vector<TypedName> parameters;
};

struct ServiceClass {
  std::string className;
  std::string wrapperClassName;  // className + "Wrapper"
  std::vector<ServiceMethod> methods;
};

// A data class whose members are serialized field by field.
struct BeanClass {
  std::string className;
  std::vector<TypedName> members;
};

// Class name to namespace URI, one entry per class of either kind.
typedef std::map<std::string, std::string> ClassNamespaceMap;

struct ServiceDescription {
  // The header argument exactly as typed; the driver sets it after parsing.
  std::string headerPath;
  std::optional<ServiceClass> serviceClass;
  std::vector<BeanClass> beans;  // in the order of their class heads
  ClassNamespaceMap classNamespaces;
};

#endif

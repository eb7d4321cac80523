// Names of message parts and member elements.
#include "tools/svcgen/PartNames.h"

// Derives XML element and part names from the model's type and member names, as plain functions
// without state.
std::string RequestPartName(const TypedName& parameter) {
  std::string name = "input";
  // Type names such as unsigned long contain blanks, which an XML name may not.
  for (char c : parameter.typeName)
    if (c != ' ') name += c;
  return name + parameter.name;
}

std::string ResponsePartName(const ServiceMethod& method) {
  if (method.returnType.typeCode == TYPE_USER) return method.returnType.typeName;
  return method.name + "Return";
}

std::string BeanSchemaNamespace(const std::string& serviceName) { return serviceName + "-xsd"; }

std::string MemberElementName(const TypedName& member) {
  return member.typeCode == TYPE_USER ? member.typeName : member.name;
}

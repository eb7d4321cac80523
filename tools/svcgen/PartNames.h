// Element names shared by the generated wrapper and the WSDL, so that what
// the WSDL announces is what the wrapper reads and writes.
#ifndef VELA_SVCGEN_PARTNAMES_H
#define VELA_SVCGEN_PARTNAMES_H

#include <string>

#include "tools/svcgen/ServiceDescription.h"

// "input" + type name + parameter name, blanks dropped: inputinta,
// inputunsignedlongn.
std::string RequestPartName(const TypedName& parameter);
// The element the wrapper writes for a method's result: «m»Return for a
// basic value, the class name for a bean (its serialize function names the
// element after its type).
std::string ResponsePartName(const ServiceMethod& method);
// The element of a bean member: its name, or the class name for a bean-typed
// member, which is written by that bean's serialize function.
std::string MemberElementName(const TypedName& member);
// The namespace of the WSDL's schema, in which bean values are typed too.
std::string BeanSchemaNamespace(const std::string& serviceName);

#endif

// What the generators write for each basic type code: the value union member
// and type enumerator of the engine's interfaces, and the XML Schema type the
// engine writes values of that code as.
#ifndef VELA_SVCGEN_TYPETABLE_H
#define VELA_SVCGEN_TYPETABLE_H

#include "tools/svcgen/TypeCode.h"

struct BasicTypeRow {
  const char* valueMember;  // "nValue"
  const char* enumerator;   // "XSD_INT"
  const char* schemaName;   // "int"
};

// The row of a basic code (TYPE_INT .. TYPE_UNSIGNED_CHAR); null otherwise.
const BasicTypeRow* BasicType(int code);

#endif

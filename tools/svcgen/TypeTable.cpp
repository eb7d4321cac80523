// Basic type codes to engine names and XML Schema names. A char travels as
// xsd:byte (a number), which is how the engine writes XSD_CHAR.
#include "tools/svcgen/TypeTable.h"

const BasicTypeRow* BasicType(int code) {
  static const BasicTypeRow kRows[] = {
      {"nValue", "XSD_INT", "int"},
      {"fValue", "XSD_FLOAT", "float"},
      {"pStrValue", "XSD_STRING", "string"},
      {"lValue", "XSD_LONG", "long"},
      {"sValue", "XSD_SHORT", "short"},
      {"cValue", "XSD_CHAR", "byte"},
      {"dValue", "XSD_DOUBLE", "double"},
      {"bValue", "XSD_BOOL", "boolean"},
      {"ulValue", "XSD_UNSIGNEDLONG", "unsignedLong"},
      {"unValue", "XSD_UNSIGNEDINT", "unsignedInt"},
      {"usValue", "XSD_UNSIGNEDSHORT", "unsignedShort"},
      {"ucValue", "XSD_UNSIGNED_CHAR", "unsignedByte"},
  };
  if (code < TYPE_INT || code > TYPE_UNSIGNED_CHAR) return nullptr;
  return &kRows[code - TYPE_INT];
}

// Type names of the basic type codes.
#include "tools/svcgen/TypeCode.h"

// Finds the name by indexing an array laid out in the order of the TypeCode values, after a range
// check.
const char* TypeCodeName(int code) {
  static const char* const kNames[] = {
      "",     "int",    "float", "string",        "long",         "short",          "char",
      "double", "bool", "unsigned long", "unsigned int", "unsigned short", "unsigned char", ""};
  if (code < TYPE_NONE || code > TYPE_USER) return "";
  return kNames[code];
}

// Type codes of service method parameters, returns and bean members, and the
// C++ type name each code stands for.
#ifndef VELA_SVCGEN_TYPECODE_H
#define VELA_SVCGEN_TYPECODE_H

enum TypeCode : int {
  TYPE_NONE = 0,
  TYPE_INT = 1,
  TYPE_FLOAT = 2,
  TYPE_STRING = 3,
  TYPE_LONG = 4,
  TYPE_SHORT = 5,
  TYPE_CHAR = 6,
  TYPE_DOUBLE = 7,
  TYPE_BOOL = 8,
  TYPE_UNSIGNED_LONG = 9,
  TYPE_UNSIGNED_INT = 10,
  TYPE_UNSIGNED_SHORT = 11,
  TYPE_UNSIGNED_CHAR = 12,
  TYPE_USER = 13
};

// The type name a basic code carries ("int", "unsigned long", ...); empty for
// TYPE_NONE, for TYPE_USER (whose name is the class name) and for values out
// of range.
const char* TypeCodeName(int code);

#endif

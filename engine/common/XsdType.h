// The value types that cross the engine. The numbers are a binary contract
// with compiled service libraries: they travel as plain integers.
#ifndef VELA_COMMON_XSDTYPE_H
#define VELA_COMMON_XSDTYPE_H

enum XsdType {
  XSD_UNKNOWN = 1,
  XSD_INT = 2,
  XSD_FLOAT = 3,
  XSD_STRING = 4,
  XSD_LONG = 5,          // 32-bit value on every platform
  XSD_SHORT = 6,
  XSD_CHAR = 7,          // schema name "byte"
  XSD_UNSIGNEDLONG = 8,  // 32-bit value on every platform
  XSD_BOOL = 9,
  XSD_UNSIGNEDINT = 10,
  XSD_UNSIGNEDSHORT = 11,
  XSD_UNSIGNED_CHAR = 12,
  XSD_DOUBLE = 13,
  XSD_DECIMAL = 14,
  XSD_DURATION = 15,     // seconds
  XSD_DATETIME = 16,
  XSD_TIME = 17,
  XSD_DATE = 18,
  XSD_YEARMONTH = 19,
  XSD_YEAR = 20,
  XSD_MONTHDAY = 21,
  XSD_DAY = 22,
  XSD_MONTH = 23,
  XSD_HEXBINARY = 24,
  XSD_BASE64BINARY = 25,
  XSD_ANYURI = 26,
  XSD_QNAME = 27,
  XSD_UNNAMED = 28,
  XSD_INTEGER = 29,      // 32-bit value on every platform
  XSD_ARRAY = 30,
  USER_TYPE = 31,
  XSD_REFERENCE = 32
};

#endif

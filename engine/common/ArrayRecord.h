// An array as wrappers hand it to the serializer and get it from the
// deserializer: contiguous element storage and the number of elements.
//
// Element storage by element type (allocate with new[] of exactly this type;
// the engine frees output arrays with the matching delete[] in a server):
//   XSD_INT, XSD_BOOL, XSD_LONG, XSD_DURATION, XSD_INTEGER     int
//   XSD_UNSIGNEDINT, XSD_UNSIGNEDLONG                           unsigned int
//   XSD_FLOAT float, XSD_DOUBLE and XSD_DECIMAL double
//   XSD_SHORT short, XSD_UNSIGNEDSHORT unsigned short
//   XSD_CHAR char, XSD_UNSIGNED_CHAR unsigned char
//   XSD_DATETIME, XSD_TIME, XSD_DATE                            struct tm
//   XSD_STRING, XSD_HEXBINARY, XSD_BASE64BINARY, XSD_ANYURI,
//   XSD_QNAME, XSD_UNNAMED                                      VelaString
//   USER_TYPE: objects of the user type, made by its new function.
#ifndef VELA_COMMON_ARRAYRECORD_H
#define VELA_COMMON_ARRAYRECORD_H

struct ArrayRecord {
  void* pElements;
  int nCount;
};

#endif

// Allocation and release of array element storage by element type, so that
// every party allocates and frees with matching forms (see ArrayRecord.h).
#ifndef VELA_SOAP_ARRAYSTORAGE_H
#define VELA_SOAP_ARRAYSTORAGE_H

#include <vela/common/XsdType.h>

// True for the types held as text (string, hexBinary, base64Binary, anyURI,
// QName and the unnamed type).
bool IsTextType(XsdType type);
// Storage for count elements (strings constructed empty, numbers zero), or
// null when count is not positive or the type has no basic storage.
void* NewArrayStorage(XsdType elementType, int count);
// Releases storage made by NewArrayStorage (or by new[] of the same element
// type). Null does nothing.
void DeleteArrayStorage(XsdType elementType, void* storage);

#endif

// Element storage of basic arrays, allocated and released with matching forms.
#include "engine/soap/ArrayStorage.h"

#include <ctime>
#include <new>
#include <type_traits>

#include <vela/common/GDefine.h>

bool IsTextType(XsdType type) {
  switch (type) {
    case XSD_STRING:
    case XSD_HEXBINARY:
    case XSD_BASE64BINARY:
    case XSD_ANYURI:
    case XSD_QNAME:
    case XSD_UNNAMED:
      return true;
    default:
      return false;
  }
}

namespace {

// Calls visit with a null pointer of the C++ type that holds elements of the
// given type; no call for a type without basic storage. The one place that
// pairs element types with their storage.
template <typename Visit>
void VisitStorageType(XsdType elementType, Visit&& visit) {
  switch (elementType) {
    case XSD_INT:
    case XSD_BOOL:
    case XSD_LONG:
    case XSD_DURATION:
    case XSD_INTEGER: visit(static_cast<int*>(nullptr)); return;
    case XSD_UNSIGNEDINT:
    case XSD_UNSIGNEDLONG: visit(static_cast<unsigned int*>(nullptr)); return;
    case XSD_FLOAT: visit(static_cast<float*>(nullptr)); return;
    case XSD_DOUBLE:
    case XSD_DECIMAL: visit(static_cast<double*>(nullptr)); return;
    case XSD_SHORT: visit(static_cast<short*>(nullptr)); return;
    case XSD_UNSIGNEDSHORT: visit(static_cast<unsigned short*>(nullptr)); return;
    case XSD_CHAR: visit(static_cast<char*>(nullptr)); return;
    case XSD_UNSIGNED_CHAR: visit(static_cast<unsigned char*>(nullptr)); return;
    case XSD_DATETIME:
    case XSD_TIME:
    case XSD_DATE:
    case XSD_YEARMONTH:
    case XSD_YEAR:
    case XSD_MONTHDAY:
    case XSD_DAY:
    case XSD_MONTH: visit(static_cast<struct tm*>(nullptr)); return;
    default:
      if (IsTextType(elementType)) visit(static_cast<VelaString*>(nullptr));
      return;
  }
}

}  // namespace

void* NewArrayStorage(XsdType elementType, int count) {
  if (count <= 0) return nullptr;
  void* storage = nullptr;
  VisitStorageType(elementType, [&](auto* kind) {
    using T = std::remove_pointer_t<decltype(kind)>;
    storage = new (std::nothrow) T[count]();
  });
  return storage;
}

void DeleteArrayStorage(XsdType elementType, void* storage) {
  if (!storage) return;
  // Storage of a type without basic storage was never allocated here; it is left alone.
  VisitStorageType(elementType, [&](auto* kind) {
    using T = std::remove_pointer_t<decltype(kind)>;
    delete[] static_cast<T*>(storage);
  });
}

// Element storage of basic arrays, allocated and released with matching forms.
#include "engine/soap/ArrayStorage.h"

#include <ctime>
#include <new>

#include <vela/common/GDefine.h>

namespace {

template <typename T>
void* NewOf(int count) {
  return new (std::nothrow) T[count]();
}

}  // namespace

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

void* NewArrayStorage(XsdType elementType, int count) {
  if (count <= 0) return nullptr;
  switch (elementType) {
    case XSD_INT:
    case XSD_BOOL:
    case XSD_LONG:
    case XSD_DURATION:
    case XSD_INTEGER: return NewOf<int>(count);
    case XSD_UNSIGNEDINT:
    case XSD_UNSIGNEDLONG: return NewOf<unsigned int>(count);
    case XSD_FLOAT: return NewOf<float>(count);
    case XSD_DOUBLE:
    case XSD_DECIMAL: return NewOf<double>(count);
    case XSD_SHORT: return NewOf<short>(count);
    case XSD_UNSIGNEDSHORT: return NewOf<unsigned short>(count);
    case XSD_CHAR: return NewOf<char>(count);
    case XSD_UNSIGNED_CHAR: return NewOf<unsigned char>(count);
    case XSD_DATETIME:
    case XSD_TIME:
    case XSD_DATE:
    case XSD_YEARMONTH:
    case XSD_YEAR:
    case XSD_MONTHDAY:
    case XSD_DAY:
    case XSD_MONTH: return NewOf<struct tm>(count);
    default:
      if (IsTextType(elementType)) return NewOf<VelaString>(count);
      return nullptr;
  }
}

void DeleteArrayStorage(XsdType elementType, void* storage) {
  if (!storage) return;
  switch (elementType) {
    case XSD_INT:
    case XSD_BOOL:
    case XSD_LONG:
    case XSD_DURATION:
    case XSD_INTEGER: delete[] static_cast<int*>(storage); return;
    case XSD_UNSIGNEDINT:
    case XSD_UNSIGNEDLONG: delete[] static_cast<unsigned int*>(storage); return;
    case XSD_FLOAT: delete[] static_cast<float*>(storage); return;
    case XSD_DOUBLE:
    case XSD_DECIMAL: delete[] static_cast<double*>(storage); return;
    case XSD_SHORT: delete[] static_cast<short*>(storage); return;
    case XSD_UNSIGNEDSHORT: delete[] static_cast<unsigned short*>(storage); return;
    case XSD_CHAR: delete[] static_cast<char*>(storage); return;
    case XSD_UNSIGNED_CHAR: delete[] static_cast<unsigned char*>(storage); return;
    case XSD_DATETIME:
    case XSD_TIME:
    case XSD_DATE:
    case XSD_YEARMONTH:
    case XSD_YEAR:
    case XSD_MONTHDAY:
    case XSD_DAY:
    case XSD_MONTH: delete[] static_cast<struct tm*>(storage); return;
    default:
      if (IsTextType(elementType)) delete[] static_cast<VelaString*>(storage);
      // Storage of any other type was never allocated here; leave it alone.
      return;
  }
}

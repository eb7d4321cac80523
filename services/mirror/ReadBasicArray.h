// Reading arrays of the echo operations of both services: basic values into
// new storage, and telling an empty array from a missing or broken one.
#ifndef VELA_SERVICES_MIRROR_READBASICARRAY_H
#define VELA_SERVICES_MIRROR_READBASICARRAY_H

#include <vector>

#include <vela/common/ArrayRecord.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/XsdType.h>

// True when the array the deserializer last took declares no elements.
inline bool IsEmptyArray(IWrapperSoapDeSerializer& deserializer) {
  const int dimensions = deserializer.GetArrayDimensionCount();
  if (dimensions == 0) return false;
  long long count = 1;
  for (int i = 0; i < dimensions; ++i) count *= deserializer.GetArrayDimension(i);
  return count == 0;
}

// Reads the next parameter as an array of T (the storage type of
// `elementType`) into `out`, whose storage the caller then owns, and its
// dimensions into `shape`. An empty array reads as zero elements. Returns -1
// when the next parameter is not an array or its elements cannot be read
// (nothing is left to release then).
template <typename T>
int ReadBasicArray(IWrapperSoapDeSerializer& deserializer, XsdType elementType, ArrayRecord& out,
                   std::vector<int>* shape = nullptr) {
  out = ArrayRecord{nullptr, 0};
  const int n = deserializer.GetArraySize();
  const int dimensions = deserializer.GetArrayDimensionCount();
  if (dimensions == 0 || n < 0) return -1;
  if (shape) {
    shape->clear();
    for (int i = 0; i < dimensions; ++i) shape->push_back(deserializer.GetArrayDimension(i));
  }
  ArrayRecord items{new T[n], n};
  if (n > 0 && deserializer.GetArray(&items, elementType) != 0) return -1;
  out = items;
  return 0;
}

#endif

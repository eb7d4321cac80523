// Creating the response method element of an interop echo operation.
#ifndef VELA_SERVICES_MIRROR_RESPONSEMETHOD_H
#define VELA_SERVICES_MIRROR_RESPONSEMETHOD_H

#include <cstring>
#include <string>

#include <vela/common/IWrapperSoapSerializer.h>

#include "services/mirror/InteropNamespaces.h"

// «operation»Response in the interop namespace, with a fresh prefix.
inline int CreateResponseMethod(IWrapperSoapSerializer& serializer, const char* operation) {
  // Operation names are short: the name is put together on the stack.
  static const char kSuffix[] = "Response";
  char name[64];
  const size_t length = std::strlen(operation);
  if (length + sizeof kSuffix > sizeof name) {
    const std::string whole = std::string(operation) + kSuffix;
    return serializer.createSoapMethod(whole.c_str(), serializer.getNewNamespacePrefix(), kInteropMethodUri);
  }
  std::memcpy(name, operation, length);
  std::memcpy(name + length, kSuffix, sizeof kSuffix);
  return serializer.createSoapMethod(name, serializer.getNewNamespacePrefix(), kInteropMethodUri);
}

#endif

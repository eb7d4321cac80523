// Creating the response method element of an interop echo operation.
#ifndef VELA_SERVICES_MIRROR_RESPONSEMETHOD_H
#define VELA_SERVICES_MIRROR_RESPONSEMETHOD_H

#include <string>

#include <vela/common/IWrapperSoapSerializer.h>

#include "services/mirror/InteropNamespaces.h"

// «operation»Response in the interop namespace, with a fresh prefix.
inline int CreateResponseMethod(IWrapperSoapSerializer& serializer, const char* operation) {
  const std::string name = std::string(operation) + "Response";
  return serializer.createSoapMethod(name.c_str(), serializer.getNewNamespacePrefix(), kInteropMethodUri);
}

#endif

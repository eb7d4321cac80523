// Dispatching a request to the echo operation its method element names: the
// operation table of a mirror wrapper and the lookup both wrappers share.
#ifndef VELA_SERVICES_MIRROR_DISPATCHOPERATION_H
#define VELA_SERVICES_MIRROR_DISPATCHOPERATION_H

#include <cstddef>
#include <cstring>

#include <vela/common/IMessageData.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>

#include "services/mirror/ResponseMethod.h"

// One row of a wrapper's table: the operation name and the member that runs it.
template <typename Wrapper>
struct OperationEntry {
  const VelaChar* name;
  int (Wrapper::*run)(IWrapperSoapSerializer&, IWrapperSoapDeSerializer&);
};

// Finds the operation named by the request, creates its response method
// element and runs it. FAIL for an unknown operation or missing message parts.
template <typename Wrapper, std::size_t N>
int DispatchOperation(Wrapper& wrapper, IMessageData* mc, const OperationEntry<Wrapper> (&operations)[N]) {
  if (!mc) return FAIL;
  IWrapperSoapDeSerializer* dz = nullptr;
  mc->getSoapDeSerializer(&dz);
  if (!dz) return FAIL;
  const VelaChar* method = dz->GetMethodName();
  if (!method) return FAIL;
  for (const OperationEntry<Wrapper>& op : operations) {
    if (std::strcmp(method, op.name) != 0) continue;
    IWrapperSoapSerializer* sz = nullptr;
    mc->getSoapSerializer(&sz);
    if (!sz) return FAIL;
    CreateResponseMethod(*sz, op.name);
    return (wrapper.*op.run)(*sz, *dz);
  }
  return FAIL;
}

#endif

// The engine's face of MirrorOneService: dispatches a request to one echo
// operation, reads its input and writes the response method element.
#ifndef VELA_SERVICES_MIRROR_MIRRORONEWRAPPER_H
#define VELA_SERVICES_MIRROR_MIRRORONEWRAPPER_H

#include <memory>

#include <vela/common/IMessageData.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>
#include <vela/common/WrapperClassHandler.h>

#include "services/mirror/DispatchOperation.h"
#include "services/mirror/MirrorOneService.h"

class MirrorOneWrapper : public WrapperClassHandler {
 public:
  MirrorOneWrapper();
  ~MirrorOneWrapper() override;

  int Invoke(IMessageData* mc) override;
  void OnFault(IMessageData* mc) override;
  int Init() override;
  int Fini() override;

 private:
  // Each operation runs after the response method element exists, so a
  // failure leaves the client a response without output.
  int echoString(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoStringArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoInteger(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoIntegerArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoFloat(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoFloatArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoStruct(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoStructArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoVoid(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoBase64(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoDate(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoHexBinary(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoDecimal(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoBoolean(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);

  static const OperationEntry<MirrorOneWrapper> kOperations[];

  std::unique_ptr<MirrorOneService> service_;
};

#endif

// The engine's face of MirrorTwoService: dispatches a request to one group B
// echo operation, reads its input and writes the response method element.
#ifndef VELA_SERVICES_MIRROR_MIRRORTWOWRAPPER_H
#define VELA_SERVICES_MIRROR_MIRRORTWOWRAPPER_H

#include <memory>

#include <vela/common/IMessageData.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>
#include <vela/common/WrapperClassHandler.h>

#include "services/mirror/DispatchOperation.h"
#include "services/mirror/MirrorTwoService.h"

class MirrorTwoWrapper : public WrapperClassHandler {
 public:
  MirrorTwoWrapper();
  ~MirrorTwoWrapper() override;

  int Invoke(IMessageData* mc) override;
  void OnFault(IMessageData* mc) override;
  int Init() override;
  int Fini() override;

 private:
  // Each operation runs after the response method element exists, so a
  // failure leaves the client a response without output.
  int echoStructAsSimpleTypes(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoSimpleTypesAsStruct(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echo2DStringArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoNestedStruct(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int echoNestedArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);

  static const OperationEntry<MirrorTwoWrapper> kOperations[];

  std::unique_ptr<MirrorTwoService> service_;
};

#endif

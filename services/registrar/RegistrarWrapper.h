// The wrapper of the registrar service: deploy and undeploy on the running
// engine through the deployment's administrative interface. It has no
// service class behind it; the wrapper does the work itself.
#ifndef VELA_SERVICES_REGISTRAR_REGISTRARWRAPPER_H
#define VELA_SERVICES_REGISTRAR_REGISTRARWRAPPER_H

#include <vela/common/IMessageData.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>
#include <vela/common/WrapperClassHandler.h>

class RegistrarWrapper : public WrapperClassHandler {
 public:
  RegistrarWrapper() = default;
  ~RegistrarWrapper() override = default;

  int Invoke(IMessageData* mc) override;
  void OnFault(IMessageData*) override {}
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }

 private:
  // Each answers deployReturn 1 when the change was made, and otherwise
  // sets a fault saying why and returns -1.
  int Deploy(IMessageData* mc, IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
  int Undeploy(IMessageData* mc, IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz);
};

#endif

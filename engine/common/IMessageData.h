// The per-request message context handed to every handler, chain and service
// wrapper. The order of the virtual operations is a binary contract with
// separately built libraries; note that the destructor is the second slot.
#ifndef VELA_COMMON_IMESSAGEDATA_H
#define VELA_COMMON_IMESSAGEDATA_H

#include <vela/common/GDefine.h>

class IDeploymentAdmin;
class IWrapperSoapSerializer;
class IHandlerSoapSerializer;
class IWrapperSoapDeSerializer;
class IHandlerSoapDeSerializer;
class SoapDeSerializer;
class ServiceEntry;

class IMessageData {
 public:
  // The process-wide deployment seen through its administration interface.
  virtual void getDeploymentAdmin(IDeploymentAdmin** out) = 0;
  virtual ~IMessageData() {}
  // Sets the named property, replacing an earlier value; returns 0.
  virtual int setProperty(const VelaString& name, const VelaString& value) = 0;
  // The value, or an empty string when the name was never set.
  virtual const VelaString& getProperty(const VelaString& name) = 0;
  // The request's serializer as wrappers see it, or null.
  virtual void getSoapSerializer(IWrapperSoapSerializer** out) = 0;
  // The same serializer's handler-side interface, or null.
  virtual void getHandlerSerializer(IHandlerSoapSerializer** out) = 0;
  virtual SoapDeSerializer* getDeSerializer() = 0;
  // The deserializer's handler-side interface, or null.
  virtual void getHandlerDeSerializer(IHandlerSoapDeSerializer** out) = 0;
  // The request's deserializer as wrappers see it, or null.
  virtual void getSoapDeSerializer(IWrapperSoapDeSerializer** out) = 0;
  virtual void setMessageText(const VelaString& text) = 0;
  virtual const VelaString& getMessageText() = 0;
  virtual void setService(ServiceEntry* service) = 0;
  // The service being called, or null. Owned by the deployment.
  virtual ServiceEntry* getService() = 0;
  // False until the engine has run the request side.
  virtual bool isResponsePhase() = 0;
  virtual int setResponsePhase(bool response) = 0;
};

#endif

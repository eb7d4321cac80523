// The message context of one request: serializer and deserializer (borrowed
// from their pools by the engine), the service being called, the response
// phase flag, the free text and the named properties handlers exchange.
#ifndef VELA_CORE_MESSAGEDATA_H
#define VELA_CORE_MESSAGEDATA_H

#include <map>

#include <vela/common/IMessageData.h>

class SoapSerializer;

// Holds plain pointers and deletes none of them, so serializer, deserializer, admin and service
// must stay valid for as long as handlers or the wrapper may ask for them. Each one is null until
// its setter has run.
class MessageData : public IMessageData {
 public:
  MessageData() = default;
  ~MessageData() override = default;
  MessageData(const MessageData&) = delete;
  MessageData& operator=(const MessageData&) = delete;

  void getDeploymentAdmin(IDeploymentAdmin** out) override;
  int setProperty(const VelaString& name, const VelaString& value) override;
  const VelaString& getProperty(const VelaString& name) override;
  void getSoapSerializer(IWrapperSoapSerializer** out) override;
  void getHandlerSerializer(IHandlerSoapSerializer** out) override;
  SoapDeSerializer* getDeSerializer() override { return deserializer_; }
  void getHandlerDeSerializer(IHandlerSoapDeSerializer** out) override;
  void getSoapDeSerializer(IWrapperSoapDeSerializer** out) override;
  void setMessageText(const VelaString& text) override { messageText_ = text; }
  // The reference shows the current text, so a later setMessageText changes what an earlier caller
  // sees.
  const VelaString& getMessageText() override { return messageText_; }
  void setService(ServiceEntry* service) override { service_ = service; }
  ServiceEntry* getService() override { return service_; }
  bool isResponsePhase() override { return responsePhase_; }
  int setResponsePhase(bool response) override;

  // Engine side.
  void SetSerializer(SoapSerializer* serializer) { serializer_ = serializer; }
  void SetDeSerializer(SoapDeSerializer* deserializer) { deserializer_ = deserializer; }
  SoapSerializer* GetSerializer() { return serializer_; }
  void SetDeploymentAdmin(IDeploymentAdmin* admin) { admin_ = admin; }
  void SetProtocol(int protocol) { protocol_ = protocol; }
  int GetProtocol() const { return protocol_; }

 private:
  SoapSerializer* serializer_ = nullptr;
  SoapDeSerializer* deserializer_ = nullptr;
  IDeploymentAdmin* admin_ = nullptr;
  // Copied from the stream by ServerEngine::Process before the request is served.
  int protocol_ = 0;
  VelaString messageText_;
  ServiceEntry* service_ = nullptr;
  // False while the request chains and the wrapper run. ServerEngine::Invoke sets it before the
  // response chains, also after a failure, so one handler can tell the two directions apart.
  bool responsePhase_ = false;
  // Setting a name again overwrites its value. Map nodes stay in place, so a reference from
  // getProperty survives the adding of other names.
  std::map<VelaString, VelaString> properties_;
};

#endif

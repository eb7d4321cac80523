// The work of one request, independent of the side it runs on: the
// serializer, deserializer and message data it owns for its lifetime and
// the handler chains it holds while it runs.
#ifndef VELA_CORE_ENGINE_H
#define VELA_CORE_ENGINE_H

#include <optional>

#include <vela/common/GDefine.h>

#include "engine/core/MessageData.h"
#include "engine/deploy/DeploymentConfig.h"

struct TransportStream;
class CallerAuthenticator;
class DeSerializerPool;
class HandlerChain;
class HandlerPool;
class SerializerPool;
class SoapDeSerializer;
class SoapSerializer;

// The process-wide objects a request uses; the default is the set created
// at engine start.
struct EngineParts {
  DeploymentConfig* deployment = nullptr;
  SerializerPool* serializers = nullptr;
  DeSerializerPool* deserializers = nullptr;
  HandlerPool* handlers = nullptr;
  CallerAuthenticator* authenticator = nullptr;

  static EngineParts ProcessWide();
};

class Engine {
 public:
  explicit Engine(const EngineParts& parts);
  // Hands the deserializer and then the serializer back to their pools and
  // destroys the message data.
  virtual ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Creates the message data, takes a serializer and a deserializer from
  // their pools and the deployment state the whole request resolves from.
  // 0; -1 without message data or pools; a pool's error code.
  virtual int Initialize();
  virtual void ReleaseMessageData();
  virtual int Process(TransportStream* stream) = 0;
  virtual int Invoke(MessageData* message) = 0;
  virtual void OnFault(MessageData* message) = 0;
  // Gets the global request, global response, transport request and
  // transport response chains, in this order; the first failure's code.
  virtual int InitializeHandlers(const VelaString& session, int protocol);

 protected:
  EngineParts parts_;
  // Held until the request ends: its services and flows stay whole even
  // when a deploy publishes a new state meanwhile.
  DeploymentState state_;
  SoapSerializer* serializer_ = nullptr;
  SoapDeSerializer* deserializer_ = nullptr;
  HandlerChain* globalRequest_ = nullptr;
  HandlerChain* globalResponse_ = nullptr;
  HandlerChain* transportRequest_ = nullptr;
  HandlerChain* transportResponse_ = nullptr;
  HandlerChain* serviceRequest_ = nullptr;
  HandlerChain* serviceResponse_ = nullptr;
  // Held in place: one per request, never pooled.
  std::optional<MessageData> messageStore_;
  MessageData* messageData_ = nullptr;
};

#endif

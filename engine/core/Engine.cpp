// Per-request resources: pooled serializer and deserializer, message data,
// the global and transport chains.
#include "engine/core/Engine.h"

#include "engine/core/DeSerializerPool.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/EnginePools.h"
#include "engine/core/HandlerPool.h"
#include "engine/core/SerializerPool.h"
#include "engine/deploy/DeploymentConfig.h"

EngineParts EngineParts::ProcessWide() {
  EngineParts parts;
  parts.deployment = GetDeploymentConfig();
  parts.serializers = GetSerializerPool();
  parts.deserializers = GetDeSerializerPool();
  parts.handlers = GetHandlerPool();
  parts.authenticator = GetCallerAuthenticator();
  return parts;
}

Engine::Engine(const EngineParts& parts) : parts_(parts) {}

Engine::~Engine() {
  if (deserializer_ != nullptr) parts_.deserializers->Put(deserializer_);
  if (serializer_ != nullptr) parts_.serializers->Put(serializer_);
  ReleaseMessageData();
}

int Engine::Initialize() {
  if (parts_.serializers == nullptr || parts_.deserializers == nullptr || parts_.handlers == nullptr ||
      parts_.deployment == nullptr) {
    return FAIL;
  }
  state_ = parts_.deployment->Acquire();
  messageStore_.emplace();
  messageData_ = &*messageStore_;
  int result = parts_.serializers->Get(&serializer_);
  if (result != SUCCESS) return result;
  result = parts_.deserializers->Get(&deserializer_);
  if (result != SUCCESS) return result;
  messageData_->SetSerializer(serializer_);
  messageData_->SetDeSerializer(deserializer_);
  messageData_->SetDeploymentAdmin(parts_.deployment);
  return SUCCESS;
}

void Engine::ReleaseMessageData() {
  messageData_ = nullptr;
  messageStore_.reset();
}

int Engine::InitializeHandlers(const VelaString& session, int protocol) {
  if (!state_) return FAIL;
  const DeploymentSnapshot& deployment = *state_;
  HandlerPool& pool = *parts_.handlers;
  int result = pool.GetChain(&globalRequest_, deployment.globalRequest.get(), session, this);
  if (result != SUCCESS) return result;
  result = pool.GetChain(&globalResponse_, deployment.globalResponse.get(), session, this);
  if (result != SUCCESS) return result;
  result = pool.GetChain(&transportRequest_, deployment.TransportRequestFlow(protocol), session, this);
  if (result != SUCCESS) return result;
  return pool.GetChain(&transportResponse_, deployment.TransportResponseFlow(protocol), session, this);
}

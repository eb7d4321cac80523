// Per-request resources: pooled serializer and deserializer, message data,
// the global and transport chains.
#include "engine/core/Engine.h"

#include "engine/core/DeSerializerPool.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/EnginePools.h"
#include "engine/core/HandlerPool.h"
#include "engine/core/SerializerPool.h"
#include "engine/deploy/DeploymentConfig.h"

namespace {

// The serializer and deserializer the thread's last request gave back, kept
// ready for its next request: a thread serving one request after another
// then never touches the shared free lists. Only for the process-wide
// pools, which outlive every thread; a thread that ends gives both back.
struct ThreadSpares {
  SoapSerializer* serializer = nullptr;
  SoapDeSerializer* deserializer = nullptr;

  ~ThreadSpares() {
    if (serializer != nullptr) GetSerializerPool()->Put(serializer);
    if (deserializer != nullptr) GetDeSerializerPool()->Put(deserializer);
  }
};

thread_local ThreadSpares t_spares;

}  // namespace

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
  if (deserializer_ != nullptr) {
    if (parts_.deserializers == GetDeSerializerPool() && t_spares.deserializer == nullptr) {
      // Readied as the pool readies what comes back to it.
      if (deserializer_->Init() == SUCCESS)
        t_spares.deserializer = deserializer_;
      else
        delete deserializer_;
    } else {
      parts_.deserializers->Put(deserializer_);
    }
  }
  if (serializer_ != nullptr) {
    if (parts_.serializers == GetSerializerPool() && t_spares.serializer == nullptr) {
      if (serializer_->Reset() == SUCCESS)
        t_spares.serializer = serializer_;
      else
        delete serializer_;
    } else {
      parts_.serializers->Put(serializer_);
    }
  }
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
  int result = SUCCESS;
  if (t_spares.serializer != nullptr && parts_.serializers == GetSerializerPool()) {
    serializer_ = t_spares.serializer;
    t_spares.serializer = nullptr;
  } else {
    result = parts_.serializers->Get(&serializer_);
    if (result != SUCCESS) return result;
  }
  if (t_spares.deserializer != nullptr && parts_.deserializers == GetDeSerializerPool()) {
    deserializer_ = t_spares.deserializer;
    t_spares.deserializer = nullptr;
  } else {
    result = parts_.deserializers->Get(&deserializer_);
    if (result != SUCCESS) return result;
  }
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

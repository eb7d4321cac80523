// Recycling deserializers across requests.
#include "engine/core/DeSerializerPool.h"

#include <mutex>

#include "engine/parse/SoapDeSerializer.h"

// Frees only the idle ones; a deserializer still lent out is not tracked here.
DeSerializerPool::~DeSerializerPool() {
  for (SoapDeSerializer* deserializer : idle_) delete deserializer;
}

int DeSerializerPool::Get(SoapDeSerializer** out) {
  *out = nullptr;
  {
    std::lock_guard<PoolLock> hold(lock_);
    if (!idle_.empty()) {
      *out = idle_.back();
      // Needs no Init here, because Put ran it before listing the object.
      idle_.pop_back();
      return SUCCESS;
    }
  }
  SoapDeSerializer* created = new SoapDeSerializer();
  if (created->Init() != SUCCESS) {
    delete created;
    return FAIL;
  }
  *out = created;
  return SUCCESS;
}

int DeSerializerPool::Put(SoapDeSerializer* deserializer) {
  if (deserializer == nullptr) return FAIL;
  // Runs before the lock is taken, so other threads need not wait for it. On failure the object is
  // destroyed, so the caller must drop its pointer whatever Put returns.
  if (deserializer->Init() != SUCCESS) {
    delete deserializer;
    return FAIL;
  }
  std::lock_guard<PoolLock> hold(lock_);
  idle_.push_back(deserializer);
  return SUCCESS;
}

int DeSerializerPool::IdleCount() {
  std::lock_guard<PoolLock> hold(lock_);
  return static_cast<int>(idle_.size());
}

// Recycling serializers across requests.
#include "engine/core/SerializerPool.h"

#include <mutex>

#include "engine/soap/SoapSerializer.h"

// Deletes only idle serializers; one handed out by Get belongs to its borrower until Put.
SerializerPool::~SerializerPool() {
  for (SoapSerializer* serializer : idle_) delete serializer;
}

int SerializerPool::Get(SoapSerializer** out) {
  *out = nullptr;
  {
    std::lock_guard<PoolLock> hold(lock_);
    if (!idle_.empty()) {
      *out = idle_.back();
      idle_.pop_back();
      return SUCCESS;
    }
  }
  // Built and reset outside the lock, so other threads can use the list meanwhile.
  SoapSerializer* created = new SoapSerializer();
  if (created->Reset() != SUCCESS) {
    delete created;
    return FAIL;
  }
  *out = created;
  return SUCCESS;
}

int SerializerPool::Put(SoapSerializer* serializer) {
  if (serializer == nullptr) return FAIL;
  // Reset happens before the lock is taken, while no other thread can reach the serializer. After
  // Put the caller must not touch it, whatever the result.
  if (serializer->Reset() != SUCCESS) {
    delete serializer;
    return FAIL;
  }
  std::lock_guard<PoolLock> hold(lock_);
  idle_.push_back(serializer);
  return SUCCESS;
}

int SerializerPool::IdleCount() {
  std::lock_guard<PoolLock> hold(lock_);
  return static_cast<int>(idle_.size());
}

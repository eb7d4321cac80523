// Free list of response serializers, each reset before it is handed out
// again. Thread-safe.
#ifndef VELA_CORE_SERIALIZERPOOL_H
#define VELA_CORE_SERIALIZERPOOL_H

#include <vector>

#include "engine/core/PoolLock.h"

class SoapSerializer;

class SerializerPool {
 public:
  SerializerPool() = default;
  ~SerializerPool();  // destroys the idle serializers
  SerializerPool(const SerializerPool&) = delete;
  SerializerPool& operator=(const SerializerPool&) = delete;

  // An idle serializer or a new, reset one. 0, or -1 when a reset failed.
  int Get(SoapSerializer** out);
  // Resets the serializer and keeps it; -1 (and destroyed) when the reset failed.
  int Put(SoapSerializer* serializer);

  int IdleCount();

 private:
  PoolLock lock_;
  std::vector<SoapSerializer*> idle_;
};

#endif

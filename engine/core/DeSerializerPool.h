// Free list of request deserializers, each prepared (Init) before it is handed out
// again. Thread-safe.
#ifndef VELA_CORE_DESERIALIZERPOOL_H
#define VELA_CORE_DESERIALIZERPOOL_H

#include <vector>

#include "engine/core/PoolLock.h"

class SoapDeSerializer;

class DeSerializerPool {
 public:
  DeSerializerPool() = default;
  ~DeSerializerPool();  // destroys the idle deserializers
  DeSerializerPool(const DeSerializerPool&) = delete;
  DeSerializerPool& operator=(const DeSerializerPool&) = delete;

  // An idle deserializer or a new, initialized one. 0, or -1 when its Init failed.
  int Get(SoapDeSerializer** out);
  // Initializes the deserializer and keeps it; -1 (and destroyed) when Init failed.
  int Put(SoapDeSerializer* deserializer);

  int IdleCount();

 private:
  PoolLock lock_;
  std::vector<SoapDeSerializer*> idle_;
};

#endif

// Free list of request deserializers, each prepared (Init) before it is handed out
// again. Thread-safe.
#ifndef VELA_CORE_DESERIALIZERPOOL_H
#define VELA_CORE_DESERIALIZERPOOL_H

#include "engine/core/FreeListPool.h"
#include "engine/parse/SoapDeSerializer.h"

// Get: an idle deserializer or a new, initialized one; -1 when its Init failed.
// Put: initializes the deserializer and keeps it; -1 (and destroyed) when Init failed.
class DeSerializerPool : public FreeListPool<SoapDeSerializer, &SoapDeSerializer::Init> {};

#endif

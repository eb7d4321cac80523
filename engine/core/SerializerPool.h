// Free list of response serializers, each reset before it is handed out
// again. Thread-safe.
#ifndef VELA_CORE_SERIALIZERPOOL_H
#define VELA_CORE_SERIALIZERPOOL_H

#include "engine/core/FreeListPool.h"
#include "engine/soap/SoapSerializer.h"

// Get: an idle serializer or a new, reset one; -1 when a reset failed.
// Put: resets the serializer and keeps it; -1 (and destroyed) when the reset failed.
class SerializerPool : public FreeListPool<SoapSerializer, &SoapSerializer::Reset> {};

#endif

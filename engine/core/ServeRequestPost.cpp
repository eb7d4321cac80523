// POST branch of the front door: one ServerEngine per SOAP request.
#include "engine/core/ServeRequest.h"

#include "engine/core/ServerEngine.h"

int ServePostRequest(TransportStream* stream) {
  // Service code may throw while its answer is written; nothing of that may
  // reach the transport, and the engine still gives back what it holds.
  try {
    ServerEngine engine;
    if (engine.Initialize() != SUCCESS) return FAIL;
    return engine.Process(stream);
  } catch (...) {
    return FAIL;
  }
}

// POST branch of the front door: one ServerEngine per SOAP request.
#include "engine/core/ServeRequest.h"

#include "engine/core/ServerEngine.h"

int ServePostRequest(TransportStream* stream) {
  ServerEngine engine;
  if (engine.Initialize() != SUCCESS) return FAIL;
  return engine.Process(stream);
}

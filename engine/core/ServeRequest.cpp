// Front door: dispatch by protocol and method.
#include "engine/core/ServeRequest.h"

#include "engine/core/EngineGlobals.h"

int ServeRequest(TransportStream* stream) {
  if (!stream || !stream->sendText) return FAIL;
  if (stream->protocol != PROTOCOL_HTTP) {
    stream->responseStatus = 400;
    stream->responseType = "text/plain";
    // sendHeaders is optional on this path, whereas ServerEngine::Process refuses a stream without
    // it.
    if (stream->sendHeaders) stream->sendHeaders(stream);
    stream->sendText("Unknown Protocol", stream->outputHandle);
    return FAIL;
  }
  switch (stream->method) {
    case REQUEST_POST:
      return ServePostRequest(stream);
    case REQUEST_GET:
      // If the deployment is null, ServeGetRequest answers a request that names no service with a
      // 503 page.
      return ServeGetRequest(stream, GetDeploymentConfig());
    default:
      return FAIL;
  }
}

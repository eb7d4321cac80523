// The engine's front door: one call per HTTP request, on the transport's
// thread. Before the first body text the engine sets the stream's
// responseStatus and responseType and calls sendHeaders exactly once for
// every request it answers.
#ifndef VELA_CORE_SERVEREQUEST_H
#define VELA_CORE_SERVEREQUEST_H

#include "engine/core/TransportStream.h"

class DeploymentConfig;

// Answers the request. Returns 0 when it was answered normally, -1
// otherwise. A method other than GET or POST, or a stream without sendText,
// is not answered at all (-1, nothing written): the transport answers it.
int ServeRequest(TransportStream* stream);

// GET: the WSDL file of the service the uri names, or the page listing the
// services of `deployment`. Returns 0, or -1 when there is no deployment.
int ServeGetRequest(TransportStream* stream, const DeploymentConfig* deployment);

// POST: processes the SOAP request and writes the response envelope.
int ServePostRequest(TransportStream* stream);

#endif

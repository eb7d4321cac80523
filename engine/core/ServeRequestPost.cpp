// POST branch of the front door. Stand-in until the request engine is in
// place: every SOAP request is answered with a server fault.
#include "engine/core/ServeRequest.h"

namespace {

const char kUnavailableFault[] =
    "<?xml version='1.0' encoding='utf-8' ?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
    "<faultstring>SOAP request processing is not available</faultstring>"
    "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";

}  // namespace

int ServePostRequest(TransportStream* stream) {
  if (!stream || !stream->sendText || !stream->sendHeaders) return FAIL;
  stream->responseStatus = 500;
  stream->responseType = "text/xml; charset=utf-8";
  stream->sendHeaders(stream);
  stream->sendText(kUnavailableFault, stream->outputHandle);
  return FAIL;
}

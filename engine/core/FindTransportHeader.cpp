// Header look-up over the transport record.
#include <strings.h>

#include "engine/core/TransportStream.h"

// HTTP header names are case-insensitive: clients and proxies may send
// "soapaction" or "SoapAction".
const VelaChar* FindTransportHeader(const TransportStream* stream, const VelaChar* name) {
  if (!stream || !name || stream->protocol != PROTOCOL_HTTP) return nullptr;
  if (stream->headerCount <= 0 || !stream->headers) return nullptr;
  for (int32_t i = 0; i < stream->headerCount; ++i) {
    const HeaderPair& header = stream->headers[i];
    if (header.name && strcasecmp(header.name, name) == 0) return header.value;
  }
  return nullptr;
}

// Service name look-up: the text after the first "/vela/" of the uri.
#include <cstring>

#include "engine/core/TransportStream.h"

const VelaChar* ServiceNameFromUri(const TransportStream* stream) {
  if (!stream || stream->protocol != PROTOCOL_HTTP || !stream->uri) return nullptr;
  static const char kMarker[] = "/vela/";
  const char* found = std::strstr(stream->uri, kMarker);
  return found ? found + sizeof(kMarker) - 1 : nullptr;
}

// The record through which a transport and the engine meet: request facts in,
// four callbacks out, and one optional notice. Plain data; the transport
// owns everything in it.
#ifndef VELA_CORE_TRANSPORTSTREAM_H
#define VELA_CORE_TRANSPORTSTREAM_H

#include <cstdint>

#include <vela/common/GDefine.h>

enum RequestMethod { REQUEST_GET = 0, REQUEST_POST = 1, REQUEST_OTHER = 2 };
enum TransportProtocol { PROTOCOL_HTTP = 1 };

struct HeaderPair {
  const VelaChar* name;
  const VelaChar* value;
};

struct TransportStream;

typedef int32_t (*SendTextFn)(const VelaChar* text, const void* outputHandle);
typedef int32_t (*ReadBodyFn)(VelaChar* buffer, int32_t size, int32_t* length, const void* inputHandle);
typedef int32_t (*SendHeadersFn)(const TransportStream* stream);
typedef int32_t (*AuxCallbackFn)(const TransportStream* stream);
typedef void (*ResponseDoneFn)(const TransportStream* stream);

struct TransportStream {
  const VelaChar* uri;
  const HeaderPair* headers;
  int32_t headerCount;
  int32_t method;
  const void* inputHandle;
  const void* outputHandle;
  const VelaChar* sessionId;
  int32_t protocol;
  SendTextFn sendText;
  ReadBodyFn readBody;
  SendHeadersFn sendHeaders;
  AuxCallbackFn auxCallback;
  // Set by the engine before it calls sendHeaders: the HTTP status (200, 500
  // for a fault, 401 for a refused caller) and the response content type.
  int32_t responseStatus;
  const VelaChar* responseType;
  // Optional: told once the whole response has gone through sendText,
  // before the engine gives back what it held for the request, so that a
  // transport holding the answer can let it go out at once.
  ResponseDoneFn responseDone;
};

// Value of the first header whose name equals `name` in any letter case, or
// null.
const VelaChar* FindTransportHeader(const TransportStream* stream, const VelaChar* name);
// Text after the first "/vela/" in the uri, or null.
const VelaChar* ServiceNameFromUri(const TransportStream* stream);

#endif

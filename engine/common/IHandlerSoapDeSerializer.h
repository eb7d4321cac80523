// The request reader a handler sees: the request's SOAP header.
// The order of the virtual operations is a binary contract with separately
// built handler libraries: new operations go after the last one.
#ifndef VELA_COMMON_IHANDLERSOAPDESERIALIZER_H
#define VELA_COMMON_IHANDLERSOAPDESERIALIZER_H

#include <vela/common/GDefine.h>

#include <vela/common/IHeaderBlock.h>
#include <vela/common/ISoapHeader.h>

class IHandlerSoapDeSerializer {
 public:
  // The request's header, or null when it had no Header element. Owned by the
  // deserializer; valid until the request ends.
  virtual ISoapHeader* GetHeader() = 0;

  // ---- additions after the original slots ----

  // The first header block with this local name and, when `uri` is not null,
  // this namespace URI; null when there is none.
  virtual IHeaderBlock* GetHeaderBlock(const VelaChar* localName, const VelaChar* uri) = 0;

 protected:
  // Not deleted through this interface; the engine owns the object.
  ~IHandlerSoapDeSerializer() {}
};

#endif

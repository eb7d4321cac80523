// The serializer as handlers see it: they may add header blocks.
#ifndef VELA_COMMON_IHANDLERSOAPSERIALIZER_H
#define VELA_COMMON_IHANDLERSOAPSERIALIZER_H

#include <vela/common/IHeaderBlock.h>
#include <vela/common/ISoapSerializer.h>

class IHandlerSoapSerializer : public virtual ISoapSerializer {
public:
  // A new empty header block, appended to the response header; the header
  // owns it.
  virtual IHeaderBlock* AddHeaderBlock() = 0;
};

#endif

// The response method element as a wrapper names it. Slot order is fixed.
#ifndef VELA_COMMON_ISOAPMETHOD_H
#define VELA_COMMON_ISOAPMETHOD_H

#include <vela/common/GDefine.h>

class ISoapMethod {
public:
  // Each setter copies its text.
  virtual void setLocalName(const VelaChar* localName) = 0;
  virtual void setUri(const VelaChar* uri) = 0;
  virtual void setPrefix(const VelaChar* prefix) = 0;
  virtual ~ISoapMethod() {}
};

#endif

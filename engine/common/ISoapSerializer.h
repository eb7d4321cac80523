// Common base of the serializer's two faces, so the object can be destroyed
// through either of them.
#ifndef VELA_COMMON_ISOAPSERIALIZER_H
#define VELA_COMMON_ISOAPSERIALIZER_H

class ISoapSerializer {
public:
  virtual ~ISoapSerializer() {}
};

#endif

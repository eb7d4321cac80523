// Telling an absent input from a present one before reading it.
#ifndef VELA_SERVICES_MIRROR_HASINPUT_H
#define VELA_SERVICES_MIRROR_HASINPUT_H

#include <vela/common/IWrapperSoapDeSerializer.h>

// True when the request carries a parameter. Call it before any read: it
// walks past the last parameter, after which reading starts again at the
// first, so the next typed getter (which converts a value sent under another
// type from its text) reads the first parameter.
inline bool HasInput(IWrapperSoapDeSerializer& deserializer) {
  if (!deserializer.GetParam()) return false;
  while (deserializer.GetParam()) {
  }
  return true;
}

#endif

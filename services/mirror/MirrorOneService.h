// The round 2 base echo operations: each returns what it was given.
#ifndef VELA_SERVICES_MIRROR_MIRRORONESERVICE_H
#define VELA_SERVICES_MIRROR_MIRRORONESERVICE_H

#include <ctime>

#include <vela/common/ArrayRecord.h>
#include <vela/common/GDefine.h>

#include "services/mirror/SOAPStruct.h"

class MirrorOneService {
 public:
  VelaString echoString(const VelaString& value) const { return value; }
  ArrayRecord echoStringArray(const ArrayRecord& value) const { return value; }
  int echoInteger(int value) const { return value; }
  ArrayRecord echoIntegerArray(const ArrayRecord& value) const { return value; }
  float echoFloat(float value) const { return value; }
  ArrayRecord echoFloatArray(const ArrayRecord& value) const { return value; }
  SOAPStruct* echoStruct(SOAPStruct* value) const { return value; }
  ArrayRecord echoStructArray(const ArrayRecord& value) const { return value; }
  void echoVoid() const {}
  VelaString echoBase64(const VelaString& value) const { return value; }
  struct tm echoDate(const struct tm& value) const { return value; }
  VelaString echoHexBinary(const VelaString& value) const { return value; }
  double echoDecimal(double value) const { return value; }
  int echoBoolean(int value) const { return value; }
};

#endif

// The round 2 group B echo operations: structures taken apart and built
// from simple values, two-dimensional arrays and nested structures.
#ifndef VELA_SERVICES_MIRROR_MIRRORTWOSERVICE_H
#define VELA_SERVICES_MIRROR_MIRRORTWOSERVICE_H

#include <vela/common/ArrayRecord.h>
#include <vela/common/GDefine.h>

#include "services/mirror/SOAPArrayStruct.h"
#include "services/mirror/SOAPStruct.h"
#include "services/mirror/SOAPStructStruct.h"

class MirrorTwoService {
 public:
  void echoStructAsSimpleTypes(const SOAPStruct& value, VelaString& outputString, int& outputInteger,
                               float& outputFloat) const {
    outputString = value.varString;
    outputInteger = value.varInt;
    outputFloat = value.varFloat;
  }
  SOAPStruct* echoSimpleTypesAsStruct(const VelaString& inputString, int inputInteger, float inputFloat) const {
    SOAPStruct* s = new SOAPStruct;
    s->varString = inputString;
    s->varInt = inputInteger;
    s->varFloat = inputFloat;
    return s;
  }
  ArrayRecord echo2DStringArray(const ArrayRecord& value) const { return value; }
  SOAPStructStruct* echoNestedStruct(SOAPStructStruct* value) const { return value; }
  SOAPArrayStruct* echoNestedArray(SOAPArrayStruct* value) const { return value; }
};

#endif

// The interop structure SOAPStructStruct (a SOAPStruct inside the three basic
// members) and its engine functions.
#ifndef VELA_SERVICES_MIRROR_SOAPSTRUCTSTRUCT_H
#define VELA_SERVICES_MIRROR_SOAPSTRUCTSTRUCT_H

#include <vela/common/GDefine.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>

#include "services/mirror/SOAPStruct.h"

struct SOAPStructStruct {
  VelaString varString;
  int varInt = 0;
  float varFloat = 0.0f;
  SOAPStruct* varStruct = nullptr;  // owned

  SOAPStructStruct() = default;
  SOAPStructStruct(const SOAPStructStruct&) = delete;
  SOAPStructStruct& operator=(const SOAPStructStruct&) = delete;
  ~SOAPStructStruct() { Vela_Delete_SOAPStruct(varStruct, false, 0); }
};

extern const VelaChar* const kSOAPStructStructTypeName;

// The inner structure is written as the member varStruct, typed SOAPStruct
// with its namespace; a missing one as a nil varStruct.
int Vela_Serialize_SOAPStructStruct(void* object, IWrapperSoapSerializer& serializer, bool bArray);
int Vela_DeSerialize_SOAPStructStruct(void* object, IWrapperSoapDeSerializer* deserializer);
void* Vela_Create_SOAPStructStruct(bool bArray, int nSize);
void Vela_Delete_SOAPStructStruct(void* object, bool bArray, int nSize);

#endif

// The interop structure SOAPArrayStruct (a string array after the three basic
// members) and its engine functions.
#ifndef VELA_SERVICES_MIRROR_SOAPARRAYSTRUCT_H
#define VELA_SERVICES_MIRROR_SOAPARRAYSTRUCT_H

#include <vela/common/ArrayRecord.h>
#include <vela/common/GDefine.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>

struct SOAPArrayStruct {
  VelaString varString;
  int varInt = 0;
  float varFloat = 0.0f;
  ArrayRecord varArray{nullptr, 0};  // VelaString elements made with new[], owned

  SOAPArrayStruct() = default;
  SOAPArrayStruct(const SOAPArrayStruct&) = delete;
  SOAPArrayStruct& operator=(const SOAPArrayStruct&) = delete;
  ~SOAPArrayStruct() { delete[] static_cast<VelaString*>(varArray.pElements); }
};

extern const VelaChar* const kSOAPArrayStructTypeName;

int Vela_Serialize_SOAPArrayStruct(void* object, IWrapperSoapSerializer& serializer, bool bArray);
// An empty varArray is read as an empty array; a member that is no array fails.
int Vela_DeSerialize_SOAPArrayStruct(void* object, IWrapperSoapDeSerializer* deserializer);
void* Vela_Create_SOAPArrayStruct(bool bArray, int nSize);
void Vela_Delete_SOAPArrayStruct(void* object, bool bArray, int nSize);

#endif

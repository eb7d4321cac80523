// The interop structure SOAPStruct and the functions through which the
// engine creates, reads, writes and destroys it.
#ifndef VELA_SERVICES_MIRROR_SOAPSTRUCT_H
#define VELA_SERVICES_MIRROR_SOAPSTRUCT_H

#include <vela/common/GDefine.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>

struct SOAPStruct {
  VelaString varString;
  int varInt = 0;
  float varFloat = 0.0f;
};

extern const VelaChar* const kSOAPStructTypeName;

// The element is named after the type; an array item gets a bare start tag,
// anything else carries its xsi:type and namespace.
int Vela_Serialize_SOAPStruct(void* object, IWrapperSoapSerializer& serializer, bool bArray);
int Vela_DeSerialize_SOAPStruct(void* object, IWrapperSoapDeSerializer* deserializer);
void* Vela_Create_SOAPStruct(bool bArray, int nSize);
void Vela_Delete_SOAPStruct(void* object, bool bArray, int nSize);
int Vela_GetSize_SOAPStruct();

// Writes `s` as the element `elementName` typed SOAPStruct, for structures
// that hold a SOAPStruct member.
int WriteSOAPStructElement(const SOAPStruct& s, IWrapperSoapSerializer& serializer, const VelaChar* elementName);

#endif

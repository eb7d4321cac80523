// The interop structure SOAPStruct: its engine functions.
#include "services/mirror/SOAPStruct.h"

#include "services/mirror/StructElement.h"

// Reads and writes a SOAPStruct as XML and creates, destroys and measures it behind void pointers.
// Both public writers end in WriteSOAPStruct and differ in the element name they pass on.
const VelaChar* const kSOAPStructTypeName = "SOAPStruct";

namespace {

// With elementName varStruct and bArray false the tag is varStruct while xsi:type still names
// SOAPStruct; with bArray true no type is written.
int WriteSOAPStruct(const SOAPStruct& s, IWrapperSoapSerializer& serializer, const VelaChar* elementName,
                    bool bArray) {
  WriteStructStart(serializer, elementName, kSOAPStructTypeName, bArray);
  WriteBasicMembers(serializer, s.varString, s.varInt, s.varFloat);
  WriteStructEnd(serializer, elementName);
  return SUCCESS;
}

}  // namespace

int Vela_Serialize_SOAPStruct(void* object, IWrapperSoapSerializer& serializer, bool bArray) {
  if (!object) return FAIL;
  return WriteSOAPStruct(*static_cast<SOAPStruct*>(object), serializer, kSOAPStructTypeName, bArray);
}

int WriteSOAPStructElement(const SOAPStruct& s, IWrapperSoapSerializer& serializer, const VelaChar* elementName) {
  return WriteSOAPStruct(s, serializer, elementName, false);
}

int Vela_DeSerialize_SOAPStruct(void* object, IWrapperSoapDeSerializer* deserializer) {
  if (!object || !deserializer) return FAIL;
  SOAPStruct* s = static_cast<SOAPStruct*>(object);
  // Missing members do not fail the read. All three are reset first, so an object read twice keeps
  // no old values.
  ReadBasicMembers(*deserializer, s->varString, s->varInt, s->varFloat);
  return SUCCESS;
}

void* Vela_Create_SOAPStruct(bool bArray, int nSize) {
  if (bArray && nSize > 0) return new SOAPStruct[nSize];
  return new SOAPStruct;
}

void Vela_Delete_SOAPStruct(void* object, bool bArray, int /*nSize*/) {
  if (!object) return;
  if (bArray)
    delete[] static_cast<SOAPStruct*>(object);
  else
    delete static_cast<SOAPStruct*>(object);
}

int Vela_GetSize_SOAPStruct() { return static_cast<int>(sizeof(SOAPStruct)); }

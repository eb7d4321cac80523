// The interop structure SOAPStructStruct: its engine functions.
#include "services/mirror/SOAPStructStruct.h"

#include "services/mirror/InteropNamespaces.h"
#include "services/mirror/StructElement.h"

// Moves a SOAPStructStruct between memory and XML, leaving the inner structure to the SOAPStruct
// functions. Writing calls WriteSOAPStructElement for it; reading hands the SOAPStruct functions
// to the deserializer, which returns the finished object.
const VelaChar* const kSOAPStructStructTypeName = "SOAPStructStruct";

int Vela_Serialize_SOAPStructStruct(void* object, IWrapperSoapSerializer& serializer, bool bArray) {
  if (!object) return FAIL;
  const SOAPStructStruct& s = *static_cast<SOAPStructStruct*>(object);
  WriteStructStart(serializer, kSOAPStructStructTypeName, kSOAPStructStructTypeName, bArray);
  WriteBasicMembers(serializer, s.varString, s.varInt, s.varFloat);
  if (s.varStruct)
    WriteSOAPStructElement(*s.varStruct, serializer, "varStruct");
  else
    serializer << "<varStruct xsi:nil=\"true\"/>";
  WriteStructEnd(serializer, kSOAPStructStructTypeName);
  return SUCCESS;
}

int Vela_DeSerialize_SOAPStructStruct(void* object, IWrapperSoapDeSerializer* deserializer) {
  if (!object || !deserializer) return FAIL;
  SOAPStructStruct* s = static_cast<SOAPStructStruct*>(object);
  ReadBasicMembers(*deserializer, s->varString, s->varInt, s->varFloat);
  // Drops the inner structure of an earlier read; on a new record the pointer is null and the
  // delete returns at once. Clearing the pointer keeps the destructor from deleting it again if
  // varStruct is missing.
  Vela_Delete_SOAPStruct(s->varStruct, false, 0);
  s->varStruct = nullptr;
  if (deserializer->SeekParam("varStruct") != 0) return FAIL;
  // The record owns the result, and its destructor deletes it as a single object, not an array.
  s->varStruct = static_cast<SOAPStruct*>(deserializer->GetObject(
      Vela_DeSerialize_SOAPStruct, Vela_Create_SOAPStruct, Vela_Delete_SOAPStruct, kSOAPStructTypeName,
      kInteropTypeUri));
  // A record read with SUCCESS thus has an inner structure.
  return s->varStruct ? SUCCESS : FAIL;
}

void* Vela_Create_SOAPStructStruct(bool bArray, int nSize) {
  if (bArray && nSize > 0) return new SOAPStructStruct[nSize];
  return new SOAPStructStruct;
}

// Each record's destructor releases its inner structure first.
void Vela_Delete_SOAPStructStruct(void* object, bool bArray, int /*nSize*/) {
  if (!object) return;
  if (bArray)
    delete[] static_cast<SOAPStructStruct*>(object);
  else
    delete static_cast<SOAPStructStruct*>(object);
}

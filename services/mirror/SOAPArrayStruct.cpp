// The interop structure SOAPArrayStruct: its engine functions.
#include "services/mirror/SOAPArrayStruct.h"

#include "services/mirror/ReadBasicArray.h"
#include "services/mirror/StructElement.h"

// Moves a SOAPArrayStruct between memory and XML behind void pointers. Writing sends the start
// tag, the three basic members, varArray and the end tag, in that order; reading looks members up
// by name, so a request may order them differently.
const VelaChar* const kSOAPArrayStructTypeName = "SOAPArrayStruct";

int Vela_Serialize_SOAPArrayStruct(void* object, IWrapperSoapSerializer& serializer, bool bArray) {
  if (!object) return FAIL;
  const SOAPArrayStruct& s = *static_cast<SOAPArrayStruct*>(object);
  WriteStructStart(serializer, kSOAPArrayStructTypeName, kSOAPArrayStructTypeName, bArray);
  WriteBasicMembers(serializer, s.varString, s.varInt, s.varFloat);
  serializer.SerializeArrayValue(&s.varArray, XSD_STRING, "varArray");
  WriteStructEnd(serializer, kSOAPArrayStructTypeName);
  return SUCCESS;
}

int Vela_DeSerialize_SOAPArrayStruct(void* object, IWrapperSoapDeSerializer* deserializer) {
  if (!object || !deserializer) return FAIL;
  SOAPArrayStruct* s = static_cast<SOAPArrayStruct*>(object);
  ReadBasicMembers(*deserializer, s->varString, s->varInt, s->varFloat);
  // Old elements go first, and the record stands at null and 0 before SeekParam can fail, so the
  // destructor never frees them a second time.
  delete[] static_cast<VelaString*>(s->varArray.pElements);
  s->varArray.pElements = nullptr;
  s->varArray.nCount = 0;
  // A missing varArray fails the whole read, while missing basic members just become empty or 0.
  if (deserializer->SeekParam("varArray") != 0) return FAIL;
  return ReadBasicArray<VelaString>(*deserializer, XSD_STRING, s->varArray);
}

void* Vela_Create_SOAPArrayStruct(bool bArray, int nSize) {
  if (bArray && nSize > 0) return new SOAPArrayStruct[nSize];
  return new SOAPArrayStruct;
}

// Each record's destructor releases its strings first.
void Vela_Delete_SOAPArrayStruct(void* object, bool bArray, int /*nSize*/) {
  if (!object) return;
  if (bArray)
    delete[] static_cast<SOAPArrayStruct*>(object);
  else
    delete static_cast<SOAPArrayStruct*>(object);
}

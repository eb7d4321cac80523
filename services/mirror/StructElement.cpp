// Start tags and the three basic members shared by the interop structures.
#include "services/mirror/StructElement.h"

#include "services/mirror/InteropNamespaces.h"

void WriteStructStart(IWrapperSoapSerializer& serializer, const VelaChar* elementName,
                      const VelaChar* typeName, bool bArray) {
  if (bArray) {
    serializer << "<" << elementName << ">";
    return;
  }
  // The prefix text is overwritten by the next request for one: copy it.
  const VelaString prefix = serializer.getNewNamespacePrefix();
  serializer << "<" << elementName << " xsi:type=\"" << prefix.c_str() << ":" << typeName
             << "\" xmlns:" << prefix.c_str() << "=\"" << kInteropTypeUri << "\">";
}

void WriteStructEnd(IWrapperSoapSerializer& serializer, const VelaChar* elementName) {
  serializer << "</" << elementName << ">";
}

void WriteBasicMembers(IWrapperSoapSerializer& serializer, const VelaString& varString, int varInt,
                       float varFloat) {
  serializer << serializer.SerializeBasicType("varString", varString.c_str(), XSD_STRING);
  serializer << serializer.SerializeBasicType("varInt", varInt, XSD_INT);
  serializer << serializer.SerializeBasicType("varFloat", varFloat, XSD_FLOAT);
}

void ReadBasicMembers(IWrapperSoapDeSerializer& deserializer, VelaString& varString, int& varInt,
                      float& varFloat) {
  // Each member is sought by name first: clients such as SOAP::Lite send
  // structure members in any order. Without a member of that name the next
  // parameter is read.
  deserializer.SeekParam("varString");
  const VelaChar* text = deserializer.GetString();
  varString = text ? text : "";
  deserializer.SeekParam("varInt");
  varInt = deserializer.GetInt();
  deserializer.SeekParam("varFloat");
  varFloat = deserializer.GetFloat();
}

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
  // Members are found by name only: clients such as SOAP::Lite send them in
  // any order, and a member that is missing stays empty rather than being
  // read from another member.
  varString.clear();
  varInt = 0;
  varFloat = 0.0f;
  if (deserializer.SeekParam("varString") == 0) {
    const VelaChar* text = deserializer.GetString();
    varString = text ? text : "";
  }
  if (deserializer.SeekParam("varInt") == 0) varInt = deserializer.GetInt();
  if (deserializer.SeekParam("varFloat") == 0) varFloat = deserializer.GetFloat();
}

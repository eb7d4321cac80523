// Start tags and the three basic members shared by the interop structures.
#ifndef VELA_SERVICES_MIRROR_STRUCTELEMENT_H
#define VELA_SERVICES_MIRROR_STRUCTELEMENT_H

#include <vela/common/GDefine.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>

// <name> for an array item, otherwise <name xsi:type="p:type" xmlns:p="...">
// with a fresh prefix bound to the interop type namespace.
void WriteStructStart(IWrapperSoapSerializer& serializer, const VelaChar* elementName,
                      const VelaChar* typeName, bool bArray);
void WriteStructEnd(IWrapperSoapSerializer& serializer, const VelaChar* elementName);

// varString, varInt and varFloat, in this order.
void WriteBasicMembers(IWrapperSoapSerializer& serializer, const VelaString& varString, int varInt,
                       float varFloat);
// Reads the same three members by name, in whatever order they came. A
// missing string reads as empty, a missing number as 0.
void ReadBasicMembers(IWrapperSoapDeSerializer& deserializer, VelaString& varString, int& varInt,
                      float& varFloat);

#endif

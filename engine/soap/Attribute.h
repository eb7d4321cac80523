// One attribute or namespace declaration of a SOAP element.
#ifndef VELA_SOAP_ATTRIBUTE_H
#define VELA_SOAP_ATTRIBUTE_H

#include <memory>
#include <vector>

#include <vela/common/GDefine.h>

class SoapSerializer;

class Attribute {
public:
  Attribute();
  // Null texts are taken as empty.
  Attribute(const VelaChar* localName, const VelaChar* prefix, const VelaChar* uri, const VelaChar* value);
  virtual ~Attribute();

  void setLocalName(const VelaChar* localName);
  void setPrefix(const VelaChar* prefix);
  void setUri(const VelaChar* uri);
  void setValue(const VelaChar* value);

  const VelaString& GetLocalName() const { return localName_; }
  const VelaString& GetPrefix() const { return prefix_; }
  const VelaString& GetUri() const { return uri_; }
  const VelaString& GetValue() const { return value_; }

  // ' «prefix»:«localName»="«value»"' unescaped; -1 and nothing written
  // when the local name is empty.
  int serialize(SoapSerializer& serializer) const;

private:
  VelaString localName_;
  VelaString prefix_;
  VelaString uri_;
  VelaString value_;
};

using AttributeList = std::vector<std::unique_ptr<Attribute>>;

// The first attribute with this local name and, unless `uri` is null, this
// namespace URI ("" for none); null when there is none.
const Attribute* FindAttribute(const AttributeList& list, const VelaChar* localName, const VelaChar* uri);
// The attribute at `index`, or null.
inline const Attribute* AttributeAt(const AttributeList& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index].get() : nullptr;
}
// One text (say &Attribute::GetValue) of the attribute at `index`, or null.
inline const VelaChar* AttributeTextAt(const AttributeList& list, int index,
                                       const VelaString& (Attribute::*text)() const) {
  const Attribute* a = AttributeAt(list, index);
  return a ? (a->*text)().c_str() : nullptr;
}
// The value of the attribute FindAttribute finds, or null.
inline const VelaChar* FindAttributeValue(const AttributeList& list, const VelaChar* localName,
                                          const VelaChar* uri) {
  const Attribute* a = FindAttribute(list, localName, uri);
  return a ? a->GetValue().c_str() : nullptr;
}

#endif

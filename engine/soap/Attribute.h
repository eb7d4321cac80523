// One attribute or namespace declaration of a SOAP element.
#ifndef VELA_SOAP_ATTRIBUTE_H
#define VELA_SOAP_ATTRIBUTE_H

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

#endif

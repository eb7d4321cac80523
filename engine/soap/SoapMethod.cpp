// The method element of a SOAP body.
#include "engine/soap/SoapMethod.h"

#include "engine/soap/SoapSerializer.h"

namespace {
const VelaChar* Text(const VelaChar* s) { return s ? s : ""; }
}  // namespace

SoapMethod::SoapMethod() = default;
SoapMethod::~SoapMethod() = default;

void SoapMethod::setLocalName(const VelaChar* localName) { localName_ = Text(localName); }
void SoapMethod::setUri(const VelaChar* uri) { uri_ = Text(uri); }
void SoapMethod::setPrefix(const VelaChar* prefix) { prefix_ = Text(prefix); }

void SoapMethod::AddOutputParam(Param* param) {
  if (param) params_.emplace_back(param);
}

void SoapMethod::AddAttribute(Attribute* attribute) {
  if (attribute) attributes_.emplace_back(attribute);
}

int SoapMethod::serialize(SoapSerializer& serializer) {
  if (prefix_.empty() || uri_.empty()) return -1;
  serializer << "<" << prefix_.c_str() << ":" << localName_.c_str() << " xmlns:" << prefix_.c_str() << "=\""
             << uri_.c_str() << "\"";
  for (const auto& attribute : attributes_) attribute->serialize(serializer);
  serializer << ">";
  for (const auto& param : params_) {
    int result = param->serialize(serializer);
    if (result != 0) return result;
  }
  serializer << "</" << prefix_.c_str() << ":" << localName_.c_str() << ">";
  return 0;
}

// The method element of a SOAP body.
#include "engine/soap/SoapMethod.h"

#include "engine/soap/SoapSerializer.h"

namespace {
// Holds the method element's names and output parameters and writes them as one element that
// declares its own prefix. Parameters sit in a pool whose first used_ entries are live; adding one
// advances used_, and Clear empties the live ones and sets it back to 0, so later calls to
// NewOutputParam reuse the objects.
const VelaChar* Text(const VelaChar* s) { return s ? s : ""; }
}  // namespace

SoapMethod::SoapMethod() = default;
SoapMethod::~SoapMethod() = default;

void SoapMethod::setLocalName(const VelaChar* localName) { localName_ = Text(localName); }
void SoapMethod::setUri(const VelaChar* uri) { uri_ = Text(uri); }
void SoapMethod::setPrefix(const VelaChar* prefix) { prefix_ = Text(prefix); }

namespace {
// Spare parameters kept beyond this many are released.
const size_t kSpareLimit = 256;
}  // namespace

void SoapMethod::AddOutputParam(Param* param) {
  if (!param) return;
  // With used_ at 1 and three objects stored, the new parameter replaces the spare at index 1,
  // which is destroyed, and index 2 stays spare.
  if (used_ < params_.size())
    params_[used_].reset(param);  // in place of a spare
  else
    params_.emplace_back(param);
  ++used_;
}

Param* SoapMethod::NewOutputParam() {
  if (used_ == params_.size()) params_.emplace_back(new Param());
  return params_[used_++].get();
}

void SoapMethod::Clear() {
  // Entries from used_ onward were cleared earlier, so only the live ones need it.
  for (size_t i = 0; i < used_; ++i) params_[i]->Clear();
  used_ = 0;
  // With 300 objects stored, the last 44 are destroyed, so one large response does not hold its
  // memory for good.
  if (params_.size() > kSpareLimit) params_.resize(kSpareLimit);
  attributes_.clear();
  prefix_.clear();
  localName_.clear();
  uri_.clear();
}

void SoapMethod::AddAttribute(Attribute* attribute) {
  if (attribute) attributes_.emplace_back(attribute);
}

int SoapMethod::serialize(SoapSerializer& serializer) {
  // Checked before the first write, so a refused method leaves no partial element in the output.
  if (prefix_.empty() || uri_.empty()) return -1;
  serializer.WriteLiteral("<");
  serializer.Write(prefix_);
  serializer.WriteLiteral(":");
  serializer.Write(localName_);
  serializer.WriteLiteral(" xmlns:");
  serializer.Write(prefix_);
  serializer.WriteLiteral("=\"");
  serializer.Write(uri_);
  serializer.WriteLiteral("\"");
  for (const auto& attribute : attributes_) attribute->serialize(serializer);
  serializer.WriteLiteral(">");
  for (size_t i = 0; i < used_; ++i) {
    int result = params_[i]->serialize(serializer);
    if (result != 0) return result;
  }
  serializer.WriteLiteral("</");
  serializer.Write(prefix_);
  serializer.WriteLiteral(":");
  serializer.Write(localName_);
  serializer.WriteLiteral(">");
  return 0;
}

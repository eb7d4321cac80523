// Attributes and namespace declarations of SOAP elements.
#include "engine/soap/Attribute.h"

#include "engine/soap/SoapSerializer.h"

namespace {
// Holds the texts of one attribute, writes them into a start tag and looks attributes up in a
// list. Text turns null into empty in the constructor and setters alike, so stored texts can be
// tested with empty(). FindAttribute lends out a pointer that the list still owns.
const VelaChar* Text(const VelaChar* s) { return s ? s : ""; }
}  // namespace

Attribute::Attribute() = default;

Attribute::Attribute(const VelaChar* localName, const VelaChar* prefix, const VelaChar* uri, const VelaChar* value)
    : localName_(Text(localName)), prefix_(Text(prefix)), uri_(Text(uri)), value_(Text(value)) {}

Attribute::~Attribute() = default;

void Attribute::setLocalName(const VelaChar* localName) { localName_ = Text(localName); }
void Attribute::setPrefix(const VelaChar* prefix) { prefix_ = Text(prefix); }
void Attribute::setUri(const VelaChar* uri) { uri_ = Text(uri); }
void Attribute::setValue(const VelaChar* value) { value_ = Text(value); }

int Attribute::serialize(SoapSerializer& serializer) const {
  if (localName_.empty()) return -1;
  serializer.WriteLiteral(" ");
  // Only the prefix goes out, not uri_, so a declaration in scope must bind the prefix.
  if (!prefix_.empty()) {
    serializer.Write(prefix_);
    serializer.WriteLiteral(":");
  }
  serializer.Write(localName_);
  serializer.WriteLiteral("=\"");
  serializer.Write(value_);
  serializer.WriteLiteral("\"");
  return 0;
}

const Attribute* FindAttribute(const AttributeList& list, const VelaChar* localName, const VelaChar* uri) {
  // The comparison in the loop needs a real text, so null is refused first.
  if (localName == nullptr) return nullptr;
  for (const auto& attribute : list) {
    if (attribute->GetLocalName() != localName) continue;
    if (uri == nullptr || attribute->GetUri() == uri) return attribute.get();
  }
  return nullptr;
}

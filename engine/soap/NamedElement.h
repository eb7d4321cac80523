// What a header block and an element nested in one have alike: a name in a
// namespace, attributes and child nodes, all owned, and the read accessors
// of both interfaces over them.
#ifndef VELA_SOAP_NAMEDELEMENT_H
#define VELA_SOAP_NAMEDELEMENT_H

#include <memory>
#include <vector>

#include <vela/common/INode.h>

#include "engine/soap/Attribute.h"

template <typename Interface>
class NamedElement : public Interface {
public:
  const VelaChar* getLocalName() override { return localName_.c_str(); }
  const VelaChar* getUri() override { return uri_.c_str(); }
  const VelaChar* getPrefix() override { return prefix_.c_str(); }
  int getChildCount() override { return static_cast<int>(children_.size()); }
  INode* getChild(int index) override {
    return index >= 0 && static_cast<size_t>(index) < children_.size() ? children_[index].get() : nullptr;
  }
  int getAttributeCount() override { return static_cast<int>(attributes_.size()); }
  const VelaChar* getAttributeLocalName(int index) override {
    return AttributeTextAt(attributes_, index, &Attribute::GetLocalName);
  }
  const VelaChar* getAttributeUri(int index) override { return AttributeTextAt(attributes_, index, &Attribute::GetUri); }
  const VelaChar* getAttributeValue(int index) override {
    return AttributeTextAt(attributes_, index, &Attribute::GetValue);
  }
  const VelaChar* getAttribute(const VelaChar* localName, const VelaChar* uri) override {
    return FindAttributeValue(attributes_, localName, uri);
  }

  void AddAttribute(Attribute* attribute) {  // owned; null is ignored
    if (attribute) attributes_.emplace_back(attribute);
  }

protected:
  VelaString localName_;
  VelaString prefix_;
  VelaString uri_;
  AttributeList attributes_;
  std::vector<std::unique_ptr<INode>> children_;
};

#endif

// An element nested in a request header block, with its name, namespace,
// attributes and children (texts and further elements), all owned.
#ifndef VELA_SOAP_ELEMENTNODE_H
#define VELA_SOAP_ELEMENTNODE_H

#include <memory>
#include <vector>

#include <vela/common/INode.h>

#include "engine/soap/Attribute.h"

class ElementNode : public INode {
public:
  ElementNode(const VelaChar* localName, const VelaChar* prefix, const VelaChar* uri);

  VelaString getValue() override;
  int setValue(const VelaChar* value) override;
  int getNodeType() override { return ELEMENT_NODE; }
  int serialize(IWrapperSoapSerializer& serializer) override;
  ~ElementNode() override;
  const VelaChar* getLocalName() override { return localName_.c_str(); }
  const VelaChar* getUri() override { return uri_.c_str(); }
  const VelaChar* getPrefix() override { return prefix_.c_str(); }
  int getChildCount() override { return static_cast<int>(children_.size()); }
  INode* getChild(int index) override;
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

  void AddChild(INode* child);           // owned; null is ignored
  void AddAttribute(Attribute* attribute);  // owned; null is ignored

private:
  VelaString localName_;
  VelaString prefix_;
  VelaString uri_;
  AttributeList attributes_;
  std::vector<std::unique_ptr<INode>> children_;
};

// The text content of a node: a text's value, or the texts of an element's
// descendants in document order.
void AppendTextContent(INode* node, VelaString& out);

#endif

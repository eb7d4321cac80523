// An element nested in a request header block, with its name, namespace,
// attributes and children (texts and further elements), all owned.
#ifndef VELA_SOAP_ELEMENTNODE_H
#define VELA_SOAP_ELEMENTNODE_H

#include <vela/common/INode.h>

#include "engine/soap/NamedElement.h"

class ElementNode : public NamedElement<INode> {
public:
  ElementNode(const VelaChar* localName, const VelaChar* prefix, const VelaChar* uri);

  VelaString getValue() override;
  int setValue(const VelaChar* value) override;
  int getNodeType() override { return ELEMENT_NODE; }
  int serialize(IWrapperSoapSerializer& serializer) override;
  ~ElementNode() override;

  void AddChild(INode* child);  // owned; null is ignored
};

// The text content of a node: a text's value, or the texts of an element's
// descendants in document order.
void AppendTextContent(INode* node, VelaString& out);

#endif

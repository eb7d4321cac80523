// The one kind of header-block child: a text, written unchanged.
#ifndef VELA_SOAP_TEXTNODE_H
#define VELA_SOAP_TEXTNODE_H

#include <vela/common/INode.h>

// Answers the whole node interface for a leaf that carries nothing but text. Reading, setting and
// serializing work on one string member, while the name, child and attribute queries give fixed
// empty answers whatever index is passed.
class TextNode : public INode {
public:
  TextNode() = default;
  explicit TextNode(const VelaChar* value);

  VelaString getValue() override;
  int setValue(const VelaChar* value) override;
  int getNodeType() override;
  int serialize(IWrapperSoapSerializer& serializer) override;
  ~TextNode() override;
  // A text has no name, children or attributes.
  const VelaChar* getLocalName() override { return ""; }
  const VelaChar* getUri() override { return ""; }
  const VelaChar* getPrefix() override { return ""; }
  int getChildCount() override { return 0; }
  INode* getChild(int) override { return nullptr; }
  int getAttributeCount() override { return 0; }
  // Unlike the name queries above, these return null, so a caller has to test the result before
  // reading it.
  const VelaChar* getAttributeLocalName(int) override { return nullptr; }
  const VelaChar* getAttributeUri(int) override { return nullptr; }
  const VelaChar* getAttributeValue(int) override { return nullptr; }
  const VelaChar* getAttribute(const VelaChar*, const VelaChar*) override { return nullptr; }

  // Refers to the node's own string: a later setValue shows through it.
  const VelaString& Value() const { return value_; }

private:
  VelaString value_;
};

#endif

// The one kind of header-block child: a text, written unchanged.
#ifndef VELA_SOAP_TEXTNODE_H
#define VELA_SOAP_TEXTNODE_H

#include <vela/common/INode.h>

class TextNode : public INode {
public:
  TextNode() = default;
  explicit TextNode(const VelaChar* value);

  VelaString getValue() override;
  int setValue(const VelaChar* value) override;
  int getNodeType() override;
  int serialize(IWrapperSoapSerializer& serializer) override;
  ~TextNode() override;

  const VelaString& Value() const { return value_; }

private:
  VelaString value_;
};

#endif

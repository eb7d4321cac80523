// Text children of header blocks.
#include "engine/soap/TextNode.h"

#include <vela/common/IWrapperSoapSerializer.h>

// Keeps one text for a header block; a null pointer becomes the empty text at construction and in
// setValue, so serialize has a string to stream.
TextNode::TextNode(const VelaChar* value) : value_(value ? value : "") {}

TextNode::~TextNode() = default;

VelaString TextNode::getValue() { return value_; }

int TextNode::setValue(const VelaChar* value) {
  value_ = value ? value : "";
  return 0;
}

int TextNode::getNodeType() { return TEXT_NODE; }

int TextNode::serialize(IWrapperSoapSerializer& serializer) {
  serializer << value_.c_str();
  return 0;
}

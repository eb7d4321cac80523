// Elements nested in request header blocks.
#include "engine/soap/ElementNode.h"

#include <vela/common/IWrapperSoapSerializer.h>

#include "engine/soap/TextNode.h"

namespace {
// Represents an element nested in a header block and writes it, children included, through the
// serializer. Both serialize and AppendTextContent walk the children in order, one for markup and
// the other for the text getValue returns.
const VelaChar* Text(const VelaChar* s) { return s ? s : ""; }
}  // namespace

ElementNode::ElementNode(const VelaChar* localName, const VelaChar* prefix, const VelaChar* uri) {
  localName_ = Text(localName);
  prefix_ = Text(prefix);
  uri_ = Text(uri);
}

ElementNode::~ElementNode() = default;

VelaString ElementNode::getValue() {
  VelaString text;
  AppendTextContent(this, text);
  return text;
}

int ElementNode::setValue(const VelaChar* value) {
  // Drops nested elements as well as texts, so child pointers taken earlier become invalid.
  children_.clear();
  children_.emplace_back(new TextNode(value));
  return 0;
}

void ElementNode::AddChild(INode* child) {
  // The child must come from new and have no other owner.
  if (child) children_.emplace_back(child);
}

// Like a header block: the element declares its own prefix.
int ElementNode::serialize(IWrapperSoapSerializer& serializer) {
  serializer << "<";
  if (!prefix_.empty()) serializer << prefix_.c_str() << ":";
  serializer << localName_.c_str();
  if (!prefix_.empty()) serializer << " xmlns:" << prefix_.c_str() << "=\"" << uri_.c_str() << "\"";
  for (const auto& attribute : attributes_) {
    serializer << " ";
    // An attribute's prefix is not declared here, so it must be the element's own or one from an
    // outer scope.
    if (!attribute->GetPrefix().empty()) serializer << attribute->GetPrefix().c_str() << ":";
    serializer << attribute->GetLocalName().c_str() << "=\"" << attribute->GetValue().c_str() << "\"";
  }
  serializer << ">";
  for (const auto& child : children_) child->serialize(serializer);
  serializer << "</";
  if (!prefix_.empty()) serializer << prefix_.c_str() << ":";
  serializer << localName_.c_str() << ">";
  return 0;
}

void AppendTextContent(INode* node, VelaString& out) {
  if (node == nullptr) return;
  // Elements must not take this branch: their getValue calls back into this function.
  if (node->getNodeType() == TEXT_NODE) {
    out += node->getValue();
    return;
  }
  for (int i = 0, n = node->getChildCount(); i < n; ++i) AppendTextContent(node->getChild(i), out);
}

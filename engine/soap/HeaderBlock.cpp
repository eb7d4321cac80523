// SOAP header blocks.
#include "engine/soap/HeaderBlock.h"

#include "engine/soap/SoapSerializer.h"
#include "engine/soap/TextNode.h"

namespace {
// Lets the setters take null as an empty text, which serialize then treats as not set.
const VelaChar* Text(const VelaChar* s) { return s ? s : ""; }
}  // namespace

HeaderBlock::HeaderBlock() = default;
HeaderBlock::~HeaderBlock() = default;

// The new node is not attached to the block; it becomes a child, and the block's property, only
// through addChild.
INode* HeaderBlock::createChild(int kind) {
  if (kind != TEXT_NODE) return nullptr;
  return new TextNode();
}

INode* HeaderBlock::getFirstChild() { return children_.empty() ? nullptr : children_.front().get(); }

int HeaderBlock::addChild(INode* child) {
  if (!child) return -1;
  // The unique_ptr takes over the pointer, so the node must come from new and must not be added
  // twice.
  children_.emplace_back(child);
  return 0;
}

void HeaderBlock::setLocalName(const VelaChar* localName) { localName_ = Text(localName); }
void HeaderBlock::setUri(const VelaChar* uri) { uri_ = Text(uri); }
void HeaderBlock::setPrefix(const VelaChar* prefix) { prefix_ = Text(prefix); }
void HeaderBlock::setValue(const VelaChar* value) { value_ = Text(value); }

// Only the pointer is kept, so the declaration must outlive the last call of serialize.
void HeaderBlock::AddNamespaceDecl(const Attribute* declaration) {
  if (declaration) declarations_.push_back(declaration);
}

int HeaderBlock::serialize(SoapSerializer& serializer) {
  // Tested before the first write, so a block with half a name leaves the output untouched.
  if (localName_.empty() || prefix_.empty() != uri_.empty()) return -1;
  if (!prefix_.empty()) {
    serializer << "<" << prefix_.c_str() << ":" << localName_.c_str() << " xmlns:" << prefix_.c_str() << "=\""
               << uri_.c_str() << "\"";
  } else {
    serializer << "<" << localName_.c_str();
  }
  // The start tag is still open here: attributes and declarations must go out before the closing
  // bracket below.
  for (const auto& attribute : attributes_) {
    if (attribute->serialize(serializer) != 0) return -1;
  }
  for (const Attribute* declaration : declarations_) declaration->serialize(serializer);
  serializer << ">";
  for (const auto& child : children_) child->serialize(serializer);
  serializer << "</";
  if (!prefix_.empty()) serializer << prefix_.c_str() << ":";
  serializer << localName_.c_str() << ">";
  return 0;
}

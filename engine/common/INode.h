// A child of a header block: a text, or an element with its own attributes
// and children. Slot order is fixed; additions go after the destructor.
#ifndef VELA_COMMON_INODE_H
#define VELA_COMMON_INODE_H

#include <vela/common/GDefine.h>

class IWrapperSoapSerializer;

enum NodeKind { ELEMENT_NODE = 1, TEXT_NODE = 2 };

class INode {
public:
  // A text node's text; an element's text content (the texts inside it, in
  // document order).
  virtual VelaString getValue() = 0;
  // A text node's text; an element's content becomes this one text.
  virtual int setValue(const VelaChar* value) = 0;
  virtual int getNodeType() = 0;
  // Writes the node; texts are written unchanged (no escaping).
  virtual int serialize(IWrapperSoapSerializer& serializer) = 0;
  virtual ~INode() {}

  // ---- additions after the original slots ----

  // An element's local name, namespace URI and prefix; "" for a text node.
  virtual const VelaChar* getLocalName() = 0;
  virtual const VelaChar* getUri() = 0;
  virtual const VelaChar* getPrefix() = 0;
  // An element's child nodes (elements and texts) in document order; a text
  // node has none. getChild is null out of range.
  virtual int getChildCount() = 0;
  virtual INode* getChild(int index) = 0;
  // An element's attributes in document order (namespace declarations are
  // not attributes); null texts out of range.
  virtual int getAttributeCount() = 0;
  virtual const VelaChar* getAttributeLocalName(int index) = 0;
  virtual const VelaChar* getAttributeUri(int index) = 0;
  virtual const VelaChar* getAttributeValue(int index) = 0;
  // Value of the first attribute with this local name and, unless `uri` is
  // null, this namespace URI ("" for none); null when there is none.
  virtual const VelaChar* getAttribute(const VelaChar* localName, const VelaChar* uri) = 0;
};

#endif

// One SOAP header block, as handlers build it for a response or read it
// from a request. Slot order is fixed; additions go after the destructor.
#ifndef VELA_COMMON_IHEADERBLOCK_H
#define VELA_COMMON_IHEADERBLOCK_H

#include <vela/common/GDefine.h>
#include <vela/common/INode.h>

class IHeaderBlock {
public:
  // A new, unattached node of the given kind (TEXT_NODE), or null. The caller
  // owns it until it is given to addChild.
  virtual INode* createChild(int kind) = 0;
  virtual INode* getFirstChild() = 0;
  // Appends the node; the block owns it from then on. Returns 0.
  virtual int addChild(INode* child) = 0;
  virtual void setLocalName(const VelaChar* localName) = 0;
  virtual void setUri(const VelaChar* uri) = 0;
  virtual void setPrefix(const VelaChar* prefix) = 0;
  // A further text kept with the block; it is never written.
  virtual void setValue(const VelaChar* value) = 0;
  virtual ~IHeaderBlock() {}
  // Added after the original slots: read access for handlers.
  virtual const VelaChar* getLocalName() = 0;
  virtual const VelaChar* getUri() = 0;
  virtual const VelaChar* getPrefix() = 0;

  // ---- further additions ----

  // The block's child nodes in document order: texts, and the elements
  // nested in it with their names, attributes and children (INode). A block
  // of text only has one text node; blank text between elements is layout
  // and kept as no node. getChild is null out of range.
  virtual int getChildCount() = 0;
  virtual INode* getChild(int index) = 0;
  // The block's own attributes in document order (mustUnderstand, actor or
  // role included; namespace declarations are not attributes); null texts
  // out of range.
  virtual int getAttributeCount() = 0;
  virtual const VelaChar* getAttributeLocalName(int index) = 0;
  virtual const VelaChar* getAttributeUri(int index) = 0;
  virtual const VelaChar* getAttributeValue(int index) = 0;
  // Value of the first attribute with this local name and, unless `uri` is
  // null, this namespace URI ("" for none); null when there is none.
  virtual const VelaChar* getAttribute(const VelaChar* localName, const VelaChar* uri) = 0;
  // A handler that has done what a request header block asks marks it. A
  // block that must be understood and that no handler marked fails the
  // request with a MustUnderstand fault before the service runs.
  virtual void setProcessed(bool processed) = 0;
  virtual bool isProcessed() = 0;
};

#endif

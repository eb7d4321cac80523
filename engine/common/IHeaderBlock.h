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
};

#endif

// A child of a header block. Only text nodes exist. Slot order is fixed.
#ifndef VELA_COMMON_INODE_H
#define VELA_COMMON_INODE_H

#include <vela/common/GDefine.h>

class IWrapperSoapSerializer;

enum NodeKind { TEXT_NODE = 2 };

class INode {
public:
  virtual VelaString getValue() = 0;
  virtual int setValue(const VelaChar* value) = 0;
  virtual int getNodeType() = 0;
  // Writes the value unchanged (no escaping).
  virtual int serialize(IWrapperSoapSerializer& serializer) = 0;
  virtual ~INode() {}
};

#endif

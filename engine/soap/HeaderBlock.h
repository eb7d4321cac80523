// One SOAP header block with its children (texts, and the elements nested
// in a request's block). The block owns the children
// added to it and its first attribute list; the second list (declarations)
// is borrowed.
#ifndef VELA_SOAP_HEADERBLOCK_H
#define VELA_SOAP_HEADERBLOCK_H

#include <vector>

#include <vela/common/IHeaderBlock.h>

#include "engine/soap/NamedElement.h"

class SoapSerializer;

class HeaderBlock : public NamedElement<IHeaderBlock> {
public:
  HeaderBlock();

  INode* createChild(int kind) override;
  INode* getFirstChild() override;
  int addChild(INode* child) override;  // null is ignored (-1)
  void setLocalName(const VelaChar* localName) override;
  void setUri(const VelaChar* uri) override;
  void setPrefix(const VelaChar* prefix) override;
  void setValue(const VelaChar* value) override;
  ~HeaderBlock() override;
  void setProcessed(bool processed) override { processed_ = processed; }
  bool isProcessed() override { return processed_; }

  const VelaString& GetLocalName() const { return localName_; }
  const VelaString& GetPrefix() const { return prefix_; }
  const VelaString& GetUri() const { return uri_; }
  const VelaString& GetValue() const { return value_; }
  size_t GetChildCount() const { return children_.size(); }
  INode* GetChild(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

  void AddNamespaceDecl(const Attribute* declaration);   // borrowed

  // -1 and nothing written unless the local name is set and prefix and URI
  // are both set or both empty.
  int serialize(SoapSerializer& serializer);

private:
  VelaString value_;
  std::vector<const Attribute*> declarations_;
  bool processed_ = false;
};

#endif

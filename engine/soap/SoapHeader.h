// The SOAP Header element: header blocks in order of addition (owned).
#ifndef VELA_SOAP_SOAPHEADER_H
#define VELA_SOAP_SOAPHEADER_H

#include <memory>
#include <vector>

#include <vela/common/ISoapHeader.h>

#include "engine/soap/Attribute.h"
#include "engine/soap/HeaderBlock.h"

class SoapSerializer;

class SoapHeader : public ISoapHeader {
public:
  SoapHeader();

  IHeaderBlock* GetFirstHeaderBlock() override;
  ~SoapHeader() override;
  int GetHeaderBlockCount() override;
  IHeaderBlock* GetHeaderBlock(int index) override;

  // Appends the block (the header owns it); returns the new count. Null is
  // ignored.
  int AddHeaderBlock(HeaderBlock* block);
  void AddAttribute(Attribute* attribute);               // owned
  void AddNamespaceDecl(const Attribute* declaration);   // borrowed

  int serialize(SoapSerializer& serializer, int version);

private:
  std::vector<std::unique_ptr<HeaderBlock>> blocks_;
  std::vector<std::unique_ptr<Attribute>> attributes_;
  std::vector<const Attribute*> declarations_;
};

#endif

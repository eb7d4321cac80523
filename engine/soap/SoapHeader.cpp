// The SOAP Header element.
#include "engine/soap/SoapHeader.h"

#include "engine/soap/SoapSerializer.h"
#include "engine/soap/SoapVersionTable.h"

// Keeps header blocks in order of addition and writes them between the Header tags, after
// declarations and attributes. Blocks and attributes are destroyed with the header, but
// declarations are borrowed and must stay alive until serialize has run.
SoapHeader::SoapHeader() = default;
SoapHeader::~SoapHeader() = default;

IHeaderBlock* SoapHeader::GetFirstHeaderBlock() { return blocks_.empty() ? nullptr : blocks_.front().get(); }

int SoapHeader::GetHeaderBlockCount() { return static_cast<int>(blocks_.size()); }

IHeaderBlock* SoapHeader::GetHeaderBlock(int index) {
  // With two blocks, indexes 0 and 1 are valid, while -1 and 2 give null.
  if (index < 0 || static_cast<size_t>(index) >= blocks_.size()) return nullptr;
  return blocks_[index].get();
}

// The returned count is also the new block's index plus one; for null it is the unchanged count.
int SoapHeader::AddHeaderBlock(HeaderBlock* block) {
  if (block) blocks_.emplace_back(block);
  return static_cast<int>(blocks_.size());
}

void SoapHeader::AddAttribute(Attribute* attribute) {
  if (attribute) attributes_.emplace_back(attribute);
}

void SoapHeader::AddNamespaceDecl(const Attribute* declaration) {
  if (declaration) declarations_.push_back(declaration);
}

int SoapHeader::serialize(SoapSerializer& serializer, int version) {
  const VelaChar* prefix = SoapVersionTable::Row(version).prefix;
  serializer << "<" << prefix << ":" << "Header";
  for (const Attribute* declaration : declarations_) declaration->serialize(serializer);
  for (const auto& attribute : attributes_) attribute->serialize(serializer);
  serializer << ">";
  for (const auto& block : blocks_) {
    // A failing block ends the write with the start tag and earlier blocks already written.
    if (block->serialize(serializer) == -1) return -1;
  }
  serializer << "</" << prefix << ":" << "Header" << ">";
  return 0;
}

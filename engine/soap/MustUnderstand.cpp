// The mustUnderstand rule and its fault.
#include "engine/soap/MustUnderstand.h"

#include <string>

#include "engine/soap/BasicTypeWriter.h"
#include "engine/soap/FaultCode.h"
#include "engine/soap/FaultTable.h"
#include "engine/soap/HeaderBlock.h"
#include "engine/soap/SoapHeader.h"
#include "engine/soap/SoapSerializer.h"
#include "engine/soap/SoapVersionTable.h"

namespace {

const char kSoap11Env[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kSoap12Env[] = "http://www.w3.org/2003/05/soap-envelope";
const char kSoap11Next[] = "http://schemas.xmlsoap.org/soap/actor/next";
const char kSoap12Next[] = "http://www.w3.org/2003/05/soap-envelope/role/next";
const char kSoap12Ultimate[] = "http://www.w3.org/2003/05/soap-envelope/role/ultimateReceiver";

// Null, an empty text and a text of blanks all give an empty string, so callers need not tell a
// missing attribute from a blank one.
std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  std::size_t b = s.find_first_not_of(" \t\r\n");
  // Without this return, substr would be called with npos and throw.
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Names and URIs come from the request: markup characters become entities.
std::string Escaped(const std::string& text) {
  VelaString out;
  BasicTypeWriter::AppendEscaped(out, text.c_str());
  return out;
}

}  // namespace

// Every version other than 1 is handled as SOAP 1.1. The envelope namespace chosen here is used
// for the lookup of both attributes, so an attribute of the other version's namespace does not
// count.
bool MustBeUnderstood(HeaderBlock& block, int version) {
  const char* env = version == 1 ? kSoap12Env : kSoap11Env;
  std::string must = Trimmed(block.getAttribute("mustUnderstand", env));
  if (must != "1" && must != "true") return false;
  if (version == 1) {
    std::string role = Trimmed(block.getAttribute("role", env));
    // An empty role means the attribute is absent or blank, which addresses the block to this
    // node.
    return role.empty() || role == kSoap12Next || role == kSoap12Ultimate;
  }
  std::string actor = Trimmed(block.getAttribute("actor", env));
  return actor.empty() || actor == kSoap11Next;
}

std::vector<HeaderBlock*> FindNotUnderstood(SoapHeader* header, int version) {
  std::vector<HeaderBlock*> blocks;
  if (header == nullptr) return blocks;
  for (int i = 0, n = header->GetHeaderBlockCount(); i < n; ++i) {
    // The cast relies on the header holding only HeaderBlock objects.
    HeaderBlock* block = static_cast<HeaderBlock*>(header->GetHeaderBlock(i));
    // The handlers must have run before this call, since a block they did not mark counts as not
    // understood. The pointers returned still belong to the header.
    if (block != nullptr && !block->isProcessed() && MustBeUnderstood(*block, version)) blocks.push_back(block);
  }
  return blocks;
}

void SetMustUnderstandFault(SoapSerializer& serializer, const std::vector<HeaderBlock*>& blocks, int version) {
  SoapFault* fault = GetSoapFault(FAULT_MUST_UNDERSTAND);
  if (fault == nullptr) return;
  // The fault text names the blocks, as {namespace}name.
  std::string text = fault->GetFaultString();
  // The first block follows a colon and the others a comma, as in "text: {urn:a}X, Y", where Y has
  // no namespace.
  const char* separator = ": ";
  for (HeaderBlock* block : blocks) {
    text += separator;
    separator = ", ";
    if (!block->GetUri().empty()) text += "{" + Escaped(block->GetUri()) + "}";
    text += Escaped(block->GetLocalName());
  }
  // The text is completed before the fault is handed to the serializer, which owns it from then
  // on.
  fault->SetFaultString(text.c_str());
  serializer.SetFault(fault);
  // The header blocks added below exist only in SOAP 1.2.
  if (version != 1) return;
  const char* env = SoapVersionTable::Row(SOAP_VER_1_2).prefix;
  // Counts only blocks that have a namespace, so their prefixes run nu1, nu2 and so on without
  // gaps.
  int n = 0;
  for (HeaderBlock* block : blocks) {
    HeaderBlock* notUnderstood = static_cast<HeaderBlock*>(serializer.AddHeaderBlock());
    if (notUnderstood == nullptr) return;
    notUnderstood->setPrefix(env);
    notUnderstood->setUri(kSoap12Env);
    notUnderstood->setLocalName("NotUnderstood");
    std::string qname = Escaped(block->GetLocalName());
    if (!block->GetUri().empty()) {
      std::string prefix = "nu" + std::to_string(++n);
      qname = prefix + ":" + qname;
      // Declares the prefix on the same block, so that a value such as "nu1:X" can be resolved
      // where it stands. A block without a namespace keeps its plain name and needs no
      // declaration.
      notUnderstood->AddAttribute(new Attribute(prefix.c_str(), "xmlns", "", Escaped(block->GetUri()).c_str()));
    }
    notUnderstood->AddAttribute(new Attribute("qname", "", "", qname.c_str()));
  }
}

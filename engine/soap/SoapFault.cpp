// SOAP fault elements in the form of the response's SOAP version.
#include "engine/soap/SoapFault.h"

#include <cstring>

#include "engine/soap/SoapSerializer.h"
#include "engine/soap/SoapVersionTable.h"

namespace {

// Builds the fault element from four stored texts, in one of two layouts chosen by the
// serializer's SOAP version. The setters turn null into an empty text, and serialize leaves out an
// empty actor or detail. Codes are kept in their SOAP 1.1 form and translated only while a SOAP
// 1.2 fault is written, so the getters return what was set.
const VelaChar* Text(const VelaChar* s) { return s ? s : ""; }

// SOAP 1.2 name of a SOAP 1.1 fault code (the part after the prefix).
const VelaChar* Soap12Code(const VelaString& faultcode) {
  // The last colon ends the prefix. In "SOAP-ENV:Client" it is at index 8, so the local name
  // starts at 9 and gives "Sender"; without a colon the whole text is compared.
  size_t colon = faultcode.rfind(':');
  const VelaChar* local = faultcode.c_str() + (colon == VelaString::npos ? 0 : colon + 1);
  if (std::strcmp(local, "Client") == 0) return "Sender";
  if (std::strcmp(local, "VersionMismatch") == 0) return "VersionMismatch";
  if (std::strcmp(local, "MustUnderstand") == 0) return "MustUnderstand";
  if (std::strcmp(local, "Sender") == 0) return "Sender";
  if (std::strcmp(local, "DataEncodingUnknown") == 0) return "DataEncodingUnknown";
  // Every other code, "Server" and an empty one included, counts as a failure on the receiving
  // side.
  return "Receiver";
}

}  // namespace

SoapFault::SoapFault() = default;
SoapFault::~SoapFault() = default;

void SoapFault::SetFaultCode(const VelaChar* code) { faultcode_ = Text(code); }
void SoapFault::SetFaultString(const VelaChar* text) { faultstring_ = Text(text); }
void SoapFault::SetFaultActor(const VelaChar* actor) { faultactor_ = Text(actor); }
void SoapFault::SetDetail(const VelaChar* detail) { detail_ = Text(detail); }

int SoapFault::serialize(SoapSerializer& serializer) {
  if (serializer.GetSoapVersion() == SOAP_VER_1_2) {
    // The prefix comes from the version table here, while the SOAP 1.1 form below has SOAP-ENV
    // written into its literals.
    const VelaChar* p = SoapVersionTable::Row(SOAP_VER_1_2).prefix;
    serializer << "<" << p << ":Fault><" << p << ":Code><" << p << ":Value>" << p << ":"
               << Soap12Code(faultcode_) << "</" << p << ":Value></" << p << ":Code><" << p << ":Reason><" << p
               << ":Text xml:lang=\"en\">" << faultstring_.c_str() << "</" << p << ":Text></" << p << ":Reason>";
    // "none" stands for no actor; SOAP 1.2 wants a role URI or nothing.
    if (!faultactor_.empty() && faultactor_ != "none")
      serializer << "<" << p << ":Role>" << faultactor_.c_str() << "</" << p << ":Role>";
    if (!detail_.empty()) serializer << "<" << p << ":Detail>" << detail_.c_str() << "</" << p << ":Detail>";
    serializer << "</" << p << ":Fault>";
    return 0;
  }
  serializer << "<SOAP-ENV:Fault><faultcode>" << faultcode_.c_str() << "</faultcode><faultstring>"
             << faultstring_.c_str() << "</faultstring>";
  // Unlike the SOAP 1.2 form, this one writes an actor of "none" as it stands.
  if (!faultactor_.empty()) serializer << "<faultactor>" << faultactor_.c_str() << "</faultactor>";
  if (!detail_.empty()) serializer << "<detail>" << detail_.c_str() << "</detail>";
  serializer << "</SOAP-ENV:Fault>";
  return 0;
}

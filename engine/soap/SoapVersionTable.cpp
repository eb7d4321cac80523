// Names and namespace declarations of the two SOAP versions.
#include "engine/soap/SoapVersionTable.h"

#include <cstring>

namespace {

// Keeps one row of names, declarations and ready-made tag texts for each of the two SOAP versions.
// TheTable builds both rows on first use and shares them as const; Row picks one by version, and
// VersionOfUri maps a namespace back to its version.
const VelaChar* const kSoap11Uri = "http://schemas.xmlsoap.org/soap/envelope/";
const VelaChar* const kSoap12Uri = "http://www.w3.org/2003/05/soap-envelope";
const VelaChar* const kXsiUri = "http://www.w3.org/2001/XMLSchema-instance";
const VelaChar* const kXsdUri = "http://www.w3.org/2001/XMLSchema";

// The rows point at the attributes of this same object, so a copied Table would still refer to the
// original's.
struct Table {
  Attribute soap11Decl{"SOAP-ENV", "xmlns", "", kSoap11Uri};
  Attribute soap12Decl{"env", "xmlns", "", kSoap12Uri};
  Attribute xsiDecl{"xsi", "xmlns", "", kXsiUri};
  Attribute xsdDecl{"xsd", "xmlns", "", kXsdUri};
  SoapVersionRow rows[2];

  Table() {
    // Keywords stand in SoapKeyword order, after two empty entries because SKW_ENVELOPE is 2.
    // Reordering the enum means reordering both rows.
    rows[0] = SoapVersionRow{kSoap11Uri,
                             "SOAP-ENV",
                             {"", "", "Envelope", "Header", "Body", "mustUnderstand", "actor", "encodingStyle",
                              "Fault", "faultcode", "faultstring", "faultactor", "detail", "multiRef", "type",
                              "arrayType", "href", "id"},
                             &soap11Decl,
                             &xsiDecl,
                             &xsdDecl,
                             {}, {}, {}, {}, {}};
    rows[1] = SoapVersionRow{kSoap12Uri,
                             "env",
                             {"", "", "Envelope", "Header", "Body", "mustUnderstand", "actor", "encodingStyle",
                              "Fault", "Code", "Reason", "Role", "Detail", "multiRef", "type", "arrayType",
                              "href", "id"},
                             &soap12Decl,
                             &xsiDecl,
                             &xsdDecl,
                             {}, {}, {}, {}, {}};
    for (SoapVersionRow& row : rows) {
      // As a string, the prefix can be joined to literals with +.
      const VelaString prefix = row.prefix;
      // Left without its closing bracket so that declarations can follow.
      row.envelopeTag = "<" + prefix + ":Envelope";
      for (const Attribute* decl : {row.envelopeDecl, row.xsdDecl, row.xsiDecl})
        row.standardDecls += " " + decl->GetPrefix() + ":" + decl->GetLocalName() + "=\"" + decl->GetValue() + "\"";
      row.envelopeEnd = "</" + prefix + ":Envelope>";
      row.bodyTag = "<" + prefix + ":Body";
      row.bodyEnd = "</" + prefix + ":Body>";
    }
  }
};

// The local static is constructed once, even when threads arrive together.
const Table& TheTable() {
  static const Table table;
  return table;
}

}  // namespace

void SoapVersionTable::Initialize() { TheTable(); }

const SoapVersionRow& SoapVersionTable::Row(int version) {
  return TheTable().rows[version == SOAP_VER_1_2 ? 1 : 0];
}

// The match is exact, including case and any final slash.
int SoapVersionTable::VersionOfUri(const VelaChar* uri) {
  if (!uri) return -1;
  if (std::strcmp(uri, kSoap11Uri) == 0) return SOAP_VER_1_1;
  if (std::strcmp(uri, kSoap12Uri) == 0) return SOAP_VER_1_2;
  return -1;
}

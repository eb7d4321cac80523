// Per SOAP version: the envelope namespace and prefix, the keywords SOAP
// elements and attributes are recognised by, and the standard namespace
// declarations of a response envelope. Read-only after start-up.
#ifndef VELA_SOAP_SOAPVERSIONTABLE_H
#define VELA_SOAP_SOAPVERSIONTABLE_H

#include <vela/common/GDefine.h>

#include "engine/soap/Attribute.h"

enum SoapVersion { SOAP_VER_1_1 = 0, SOAP_VER_1_2 = 1 };

// Keyword positions of a row.
enum SoapKeyword {
  SKW_ENVELOPE = 2,
  SKW_HEADER,
  SKW_BODY,
  SKW_MUSTUNDERSTAND,
  SKW_ACTOR,
  SKW_ENCODINGSTYLE,
  SKW_FAULT,
  SKW_FAULTCODE,
  SKW_FAULTSTRING,
  SKW_FAULTACTOR,
  SKW_DETAIL,
  SKW_MULTIREF,
  SKW_TYPE,
  SKW_ARRAYTYPE,
  SKW_HREF,
  SKW_ID,
  SKW_COUNT
};

struct SoapVersionRow {
  const VelaChar* envelopeUri;
  const VelaChar* prefix;
  const VelaChar* keywords[SKW_COUNT];  // indexed by SoapKeyword; 0 and 1 unused
  // xmlns:«prefix», xmlns:xsi, xmlns:xsd (owned by the table).
  const Attribute* envelopeDecl;
  const Attribute* xsiDecl;
  const Attribute* xsdDecl;
  // The fixed texts of a response: "<«prefix»:Envelope", the standard
  // declarations as the envelope writes them (envelope, xsd, xsi),
  // "</«prefix»:Envelope>", "<«prefix»:Body" and "</«prefix»:Body>".
  VelaString envelopeTag;
  VelaString standardDecls;
  VelaString envelopeEnd;
  VelaString bodyTag;
  VelaString bodyEnd;

  const VelaChar* Keyword(SoapKeyword keyword) const { return keywords[keyword]; }
};

class SoapVersionTable {
public:
  // Builds the table; later calls do nothing. Row builds it on first use too.
  static void Initialize();
  // The row of version 0 (SOAP 1.1) or 1 (SOAP 1.2); any other value gives row 0.
  static const SoapVersionRow& Row(int version);
  // 0 or 1 for the two envelope namespaces, -1 for any other text (or null).
  static int VersionOfUri(const VelaChar* uri);
};

#endif

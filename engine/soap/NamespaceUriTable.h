// Classifies namespace URIs met in requests. Read-only after start-up.
#ifndef VELA_SOAP_NAMESPACEURITABLE_H
#define VELA_SOAP_NAMESPACEURITABLE_H

#include <vela/common/GDefine.h>

enum NamespaceCode {
  NS_XSI = 0,              // http://www.w3.org/2001/XMLSchema-instance
  NS_XSD = 1,              // http://www.w3.org/2001/XMLSchema
  NS_ENC = 2,              // http://www.w3.org/2001/06/soap-encoding
  NS_SOAP11_ENVELOPE = 3,  // http://schemas.xmlsoap.org/soap/envelope/
  NS_OTHER = 4,            // anything else (the SOAP 1.2 envelope included)
  NS_SOAP11_ENC = 5,       // http://schemas.xmlsoap.org/soap/encoding/
  NS_SOAP12_ENC = 6        // http://www.w3.org/2003/05/soap-encoding
};

class NamespaceUriTable {
public:
  static void Initialize();
  // The code of the URI; NS_OTHER for unknown texts and null.
  static int Lookup(const VelaChar* uri);
};

#endif

// The fixed texts of every fault code, and the factory of fault objects.
#ifndef VELA_SOAP_FAULTTABLE_H
#define VELA_SOAP_FAULTTABLE_H

#include <vela/common/GDefine.h>

#include "engine/soap/FaultCode.h"
#include "engine/soap/SoapFault.h"

struct FaultRow {
  const VelaChar* faultcode;   // unqualified: "Client", "Server", ...
  const VelaChar* faultstring;
  const VelaChar* faultactor;
  const VelaChar* detail;
};

class FaultTable {
public:
  // Fills the table; later calls do nothing. Find fills it on first use too.
  static void Initialize();
  // The row of the code, or null.
  static const FaultRow* Find(int code);
};

// A new fault for the code, owned by the caller (until given to a body or
// SoapSerializer::SetFault); null for an unknown code.
SoapFault* GetSoapFault(int code);

#endif

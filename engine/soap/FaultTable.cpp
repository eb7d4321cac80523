// The fixed fault texts.
#include "engine/soap/FaultTable.h"

#include <string>

#include "engine/soap/SoapVersionTable.h"

namespace {

// Turns a numeric fault code into a SoapFault with fixed texts. The code is the row's index, so
// reordering or inserting rows changes what existing codes mean: code 2 is the empty action
// header. GetSoapFault fetches the row through Find and fills a new object from it.
const FaultRow kRows[] = {
    {"VersionMismatch", "Soap Version Mismatch error", "none", ""},
    {"MustUnderstand", "Soap Must Understand  error", "none", ""},
    {"Client", "Soap Action header empty", "none", ""},
    {"Client", "Requested service is not registerd at the server", "none", ""},
    {"Client", "Soap content is not valid", "none", ""},
    {"Client", "No method to invoke", "none", ""},
    {"Client", "Soap method is not allowed to invoke", "none", ""},
    {"Client", "Parameter type mismatch", "none", ""},
    {"Client", "A client handler failed", "none", ""},
    {"Server", "Cannot load web service", "none", ""},
    {"Server", "Cannot load service handlers", "none", ""},
    {"Server", "A service handler failed", "none", ""},
    {"Server", "Webservice failed", "none", ""},
};

}  // namespace

// The table is constant, so there is nothing to set up.
void FaultTable::Initialize() {}

const FaultRow* FaultTable::Find(int code) {
  // The bound follows the array's size; with 13 rows, codes 0 to 12 are valid.
  if (code < 0 || code >= static_cast<int>(sizeof kRows / sizeof kRows[0])) return nullptr;
  return &kRows[code];
}

SoapFault* GetSoapFault(int code) {
  const FaultRow* row = FaultTable::Find(code);
  // Callers must expect null for an unknown code; otherwise they receive an object made with new.
  if (!row) return nullptr;
  SoapFault* fault = new SoapFault();
  // The prefix is the SOAP 1.1 one for every fault, joined to the row's code by a colon.
  std::string faultcode = SoapVersionTable::Row(SOAP_VER_1_1).prefix;
  faultcode += ':';
  faultcode += row->faultcode;
  fault->SetFaultCode(faultcode.c_str());
  fault->SetFaultString(row->faultstring);
  fault->SetFaultActor(row->faultactor);
  fault->SetDetail(row->detail);
  return fault;
}

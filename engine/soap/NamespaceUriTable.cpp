// Codes of the namespace URIs the request reader distinguishes.
#include "engine/soap/NamespaceUriTable.h"

#include <map>
#include <string>

namespace {

// The static inside the function is built on the first call, once even when threads race for it,
// and is ready for callers that run during static initialisation.
const std::map<std::string, int>& Table() {
  static const std::map<std::string, int> table = {
      {"http://www.w3.org/2001/XMLSchema-instance", NS_XSI},
      {"http://www.w3.org/2001/XMLSchema", NS_XSD},
      {"http://www.w3.org/2001/06/soap-encoding", NS_ENC},
      {"http://schemas.xmlsoap.org/soap/envelope/", NS_SOAP11_ENVELOPE},
      {"http://schemas.xmlsoap.org/soap/encoding/", NS_SOAP11_ENC},
      {"http://www.w3.org/2003/05/soap-encoding", NS_SOAP12_ENC},
  };
  return table;
}

}  // namespace

// The call only serves to build the map now, so later lookups just read it.
void NamespaceUriTable::Initialize() { Table(); }

int NamespaceUriTable::Lookup(const VelaChar* uri) {
  if (!uri) return NS_OTHER;
  const auto& table = Table();
  // The match is exact: a missing final slash or a different case gives NS_OTHER.
  auto it = table.find(uri);
  return it == table.end() ? NS_OTHER : it->second;
}

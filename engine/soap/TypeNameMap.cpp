// Schema name to value type, for the types a request may declare.
#include "engine/soap/TypeNameMap.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// Finds the value type for a schema name in one constant table, built on the first call to Table
// and shared by later ones. Initialize merely forces that build early. The match is exact: "int"
// is found, "Int" or "xsd:int" gives XSD_UNKNOWN.
const std::map<std::string, XsdType>& Table() {
  static const std::map<std::string, XsdType> table = {
      {"int", XSD_INT},
      {"unsignedInt", XSD_UNSIGNEDINT},
      {"short", XSD_SHORT},
      {"unsignedShort", XSD_UNSIGNEDSHORT},
      {"byte", XSD_CHAR},
      {"unsignedByte", XSD_UNSIGNED_CHAR},
      {"long", XSD_LONG},
      {"integer", XSD_INTEGER},
      {"unsignedLong", XSD_UNSIGNEDLONG},
      {"float", XSD_FLOAT},
      {"double", XSD_DOUBLE},
      {"decimal", XSD_DECIMAL},
      {"string", XSD_STRING},
      {"duration", XSD_DURATION},
      {"dateTime", XSD_DATETIME},
      {"date", XSD_DATE},
      {"time", XSD_TIME},
      {"boolean", XSD_BOOL},
  };
  return table;
}

}  // namespace

void TypeNameMap::Initialize() { Table(); }

XsdType TypeNameMap::Lookup(const VelaChar* name) {
  // The search builds a std::string key from name, which must not be done from null.
  if (!name) return XSD_UNKNOWN;
  const auto& table = Table();
  auto it = table.find(name);
  return it == table.end() ? XSD_UNKNOWN : it->second;
}

// Keyword table of the deployment descriptor.
#include "engine/deploy/WsddKeywords.h"

namespace {

// Maps keywords to their descriptor spelling and back, using the enum value as the index. Entries
// must stay in WsddKeyword order: className sits at index 9, the value of WK_CLASSNAME.
const char* const kKeywords[WK_COUNT] = {
    "deployment", "undeployment", "service",      "globalConfiguration", "parameter", "handler",
    "chain",      "namespace",    "provider",     "className",           "allowedMethods",
    "allowedRoles", "requestFlow", "responseFlow", "transport",          "name",      "value",
    "type",       "scope",        "http",         "smtp",                "description"};

}  // namespace

const char* WsddKeywordText(WsddKeyword keyword) {
  // WK_NONE equals WK_COUNT, so it yields empty text instead of indexing past the table.
  return keyword < WK_COUNT ? kKeywords[keyword] : "";
}

WsddKeyword FindWsddKeyword(const std::string& text) {
  for (int i = 0; i < WK_COUNT; ++i)
    if (text == kKeywords[i]) return static_cast<WsddKeyword>(i);
  return WK_NONE;
}

// The generator's namespace host and class namespace URIs.
#include "tools/svcgen/NamespaceHost.h"

const char* const NamespaceHost = "vela.example.org";

std::string ClassNamespaceUri(const std::string& className) {
  return std::string("http://") + NamespaceHost + "/" + className;
}

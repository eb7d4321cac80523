// The host name in every namespace URI svcgen writes, in sources and WSDL alike.
#ifndef VELA_SVCGEN_NAMESPACEHOST_H
#define VELA_SVCGEN_NAMESPACEHOST_H

#include <string>

extern const char* const NamespaceHost;

// "http://" + NamespaceHost + "/" + className.
std::string ClassNamespaceUri(const std::string& className);

#endif

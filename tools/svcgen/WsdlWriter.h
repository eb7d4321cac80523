// Writes the WSDL 1.1 document of a generated service: a schema type per
// bean, a request and a response message per method, the port type, one
// binding and, for the SOAP binding, a service with its port.
#ifndef VELA_SVCGEN_WSDLWRITER_H
#define VELA_SVCGEN_WSDLWRITER_H

#include <ostream>
#include <string>

#include "tools/svcgen/ServiceDescription.h"

enum WsdlBindingKind { WSDL_BINDING_SOAP = 1, WSDL_BINDING_HTTP = 2 };
enum WsdlStyle { WSDL_STYLE_RPC = 1, WSDL_STYLE_DOCUMENT = 2 };
enum WsdlTransport { WSDL_TRANSPORT_HTTP = 1 };

// 0 on success; 1 without a service class ("No web service class found" to
// `messages`, nothing written) or for a binding choice outside the enums
// (writing stops there).
int WriteWsdl(const ServiceDescription& description, const std::string& serviceName, const std::string& host,
              int bindingKind, int style, int transport, std::ostream& out, std::ostream& messages);

#endif

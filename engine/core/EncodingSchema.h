// The SOAP 1.1 encoding schema the engine serves itself, so that WSDL
// clients resolve soapenc:Array, soapenc:arrayType and soapenc:base64
// without reaching the network. Shipped WSDLs import it relative to their
// own address, as "schemas/soap-encoding.xsd".
#ifndef VELA_CORE_ENCODINGSCHEMA_H
#define VELA_CORE_ENCODINGSCHEMA_H

#include <string>

// The text of the built-in schema document served as /vela/`name`, or null.
// Names hold a '/', so no service name can shadow them.
const char* BuiltInSchema(const std::string& name);

#endif

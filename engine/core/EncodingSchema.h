// The SOAP 1.1 encoding schema the engine serves itself, so that WSDL
// clients resolve soapenc:Array, soapenc:arrayType and soapenc:base64
// without reaching the network. Shipped WSDLs import it relative to their
// own address.
#ifndef VELA_CORE_ENCODINGSCHEMA_H
#define VELA_CORE_ENCODINGSCHEMA_H

// Path of the schema below "/vela/" (a name no service can have).
extern const char kEncodingSchemaName[];
// The schema document.
extern const char kEncodingSchemaText[];

#endif

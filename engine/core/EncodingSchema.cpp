// A small schema for the SOAP 1.1 encoding namespace: what WSDLs refer to.
#include "engine/core/EncodingSchema.h"

const char kEncodingSchemaName[] = "schemas/soap-encoding.xsd";

// The schema refers to nothing of its own namespace, so that no client
// needs to look that namespace up elsewhere while it reads it.
const char kEncodingSchemaText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- SOAP 1.1 encoding types used by WSDL documents: arrays, structures and base64. -->\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"\n"
    "    targetNamespace=\"http://schemas.xmlsoap.org/soap/encoding/\">\n"
    "  <xs:attribute name=\"root\" type=\"xs:boolean\"/>\n"
    "  <xs:attribute name=\"arrayType\" type=\"xs:string\"/>\n"
    "  <xs:attribute name=\"offset\" type=\"xs:string\"/>\n"
    "  <xs:attribute name=\"position\" type=\"xs:string\"/>\n"
    "  <xs:complexType name=\"Array\">\n"
    "    <xs:sequence>\n"
    "      <xs:any namespace=\"##any\" minOccurs=\"0\" maxOccurs=\"unbounded\" processContents=\"lax\"/>\n"
    "    </xs:sequence>\n"
    "    <xs:attribute name=\"id\" type=\"xs:ID\"/>\n"
    "    <xs:attribute name=\"href\" type=\"xs:anyURI\"/>\n"
    "    <xs:anyAttribute namespace=\"##any\" processContents=\"lax\"/>\n"
    "  </xs:complexType>\n"
    "  <xs:complexType name=\"Struct\">\n"
    "    <xs:sequence>\n"
    "      <xs:any namespace=\"##any\" minOccurs=\"0\" maxOccurs=\"unbounded\" processContents=\"lax\"/>\n"
    "    </xs:sequence>\n"
    "    <xs:attribute name=\"id\" type=\"xs:ID\"/>\n"
    "    <xs:attribute name=\"href\" type=\"xs:anyURI\"/>\n"
    "    <xs:anyAttribute namespace=\"##any\" processContents=\"lax\"/>\n"
    "  </xs:complexType>\n"
    "  <xs:simpleType name=\"base64\">\n"
    "    <xs:restriction base=\"xs:base64Binary\"/>\n"
    "  </xs:simpleType>\n"
    "</xs:schema>\n";

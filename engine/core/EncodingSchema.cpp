// A small schema for the SOAP 1.1 encoding namespace: what WSDLs refer to.
#include "engine/core/EncodingSchema.h"

namespace {

// The schema refers to nothing of its own namespace, so that no client
// looks that namespace up elsewhere while it reads it; the content model
// of an array is a group of a helper namespace of the engine's own.
const char kEncodingSchema[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- SOAP 1.1 encoding types used by WSDL documents: arrays, structures and base64. -->\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"\n"
    "    xmlns:items=\"http://vela.example.org/vela/soap-encoding-items\"\n"
    "    targetNamespace=\"http://schemas.xmlsoap.org/soap/encoding/\">\n"
    "  <xs:import namespace=\"http://vela.example.org/vela/soap-encoding-items\"\n"
    "      schemaLocation=\"soap-encoding-items.xsd\"/>\n"
    "  <xs:attribute name=\"root\" type=\"xs:boolean\"/>\n"
    "  <xs:attribute name=\"arrayType\" type=\"xs:string\"/>\n"
    "  <xs:attribute name=\"offset\" type=\"xs:string\"/>\n"
    "  <xs:attribute name=\"position\" type=\"xs:string\"/>\n"
    "  <xs:complexType name=\"Array\">\n"
    "    <xs:group ref=\"items:Items\" minOccurs=\"0\"/>\n"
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

const char kItemsSchema[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- The content model of SOAP encoded arrays: any elements. -->\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"\n"
    "    targetNamespace=\"http://vela.example.org/vela/soap-encoding-items\">\n"
    "  <xs:group name=\"Items\">\n"
    "    <xs:sequence>\n"
    "      <xs:any namespace=\"##any\" minOccurs=\"0\" maxOccurs=\"unbounded\" processContents=\"lax\"/>\n"
    "    </xs:sequence>\n"
    "  </xs:group>\n"
    "</xs:schema>\n";

}  // namespace

const char* BuiltInSchema(const std::string& name) {
  if (name == "schemas/soap-encoding.xsd") return kEncodingSchema;
  if (name == "schemas/soap-encoding-items.xsd") return kItemsSchema;
  return nullptr;
}

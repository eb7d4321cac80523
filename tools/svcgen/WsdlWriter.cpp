// The WSDL document, one element to a line. Types are named as the wrapper
// writes them (a char as xsd:byte); the response part carries the name of
// the element the wrapper writes.
#include "tools/svcgen/WsdlWriter.h"

#include "tools/svcgen/PartNames.h"
#include "tools/svcgen/TypeTable.h"

namespace {

// Writes a WSDL document for the service class straight to a stream, in the order types, messages,
// port type, binding, service. WriteWsdl declares the namespace prefixes, and the helpers refer to
// each other's elements by name through them: parts to bean types with xsdl, operations to
// messages and bindings to the port type with impl. Names built in one helper must therefore match
// those in the next. A non-zero return may leave part of the document written.
std::string SchemaType(const TypedName& typed) {
  if (typed.typeCode == TYPE_USER) return "xsdl:" + typed.typeName;
  const BasicTypeRow* row = BasicType(typed.typeCode);
  // Callers skip TYPE_NONE before they come here, so the empty name for a null row is not reached
  // with codes of the enum.
  return std::string("xsd:") + (row ? row->schemaName : "");
}

void WriteTypes(const ServiceDescription& description, const std::string& s, std::ostream& out) {
  if (description.beans.empty()) return;
  out << "<types>\n";
  // The same namespace that WriteWsdl binds to xsdl; the bean types are found only if both agree.
  out << "<schema targetNamespace=\"" << BeanSchemaNamespace(s)
      << "\" xmlns=\"http://www.w3.org/2001/XMLSchema\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\">\n";
  for (const BeanClass& bean : description.beans) {
    out << "<complexType name=\"" << bean.className << "\">\n";
    out << "<all>\n";
    for (const TypedName& member : bean.members) {
      if (member.typeCode == TYPE_NONE) continue;
      // An int x gives name x and type xsd:int; a Point p gives name Point and type xsdl:Point.
      out << "<element name=\"" << MemberElementName(member) << "\" type=\"" << SchemaType(member) << "\" />\n";
    }
    out << "</all>\n";
    out << "</complexType>\n";
  }
  out << "</schema>\n";
  out << "</types>\n";
}

void WriteMessages(const ServiceClass& service, std::ostream& out) {
  for (const ServiceMethod& method : service.methods) {
    // Messages are named after the method alone, so overloads would collide; CheckModel reports
    // them.
    out << "<message name=\"" << method.name << "Request\">\n";
    for (const TypedName& parameter : method.parameters) {
      if (parameter.typeCode == TYPE_NONE) continue;
      out << "<part name=\"" << RequestPartName(parameter) << "\" type=\"" << SchemaType(parameter) << "\" />\n";
    }
    out << "</message>\n";
    out << "<message name=\"" << method.name << "Response\">\n";
    // A void method has TYPE_NONE and so gets a response message without parts.
    if (method.returnType.typeCode != TYPE_NONE) {
      out << "<part name=\"" << ResponsePartName(method) << "\" type=\"" << SchemaType(method.returnType)
          << "\" />\n";
    }
    out << "</message>\n";
  }
}

void WritePortType(const ServiceClass& service, const std::string& s, std::ostream& out) {
  out << "<portType name=\"" << s << "PortType\">\n";
  for (const ServiceMethod& method : service.methods) {
    out << "<operation name=\"" << method.name << "\">\n";
    // Must match the message names WriteMessages builds: add gives impl:addRequest and
    // impl:addResponse.
    out << "<input message=\"impl:" << method.name << "Request\" />\n";
    out << "<output message=\"impl:" << method.name << "Response\" />\n";
    out << "</operation>\n";
  }
  out << "</portType>\n";
}

// The operations' namespace is the one the wrapper writes its response
// elements in: the service class's.
int WriteSoapBinding(const ServiceClass& service, const std::string& s, const std::string& methodNamespace,
                     int style, int transport, std::ostream& out) {
  out << "<binding name=\"" << s << "SoapBinding\" type=\"impl:" << s << "PortType\">\n";
  if (style != WSDL_STYLE_RPC && style != WSDL_STYLE_DOCUMENT) return 1;
  if (transport != WSDL_TRANSPORT_HTTP) return 1;
  const char* styleName = style == WSDL_STYLE_RPC ? "rpc" : "document";
  out << "<soap:binding style=\"" << styleName << "\" transport=\"http://schemas.xmlsoap.org/soap/http\" />\n";
  // RPC names the namespace the operation belongs to and asks for encoded values; document style
  // sends the literal content. Input and output share the text.
  const std::string body =
      style == WSDL_STYLE_RPC
          ? "<soap:body use=\"encoded\" namespace=\"" + methodNamespace +
                "\" encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" />\n"
          : std::string("<soap:body use=\"literal\" />\n");
  for (const ServiceMethod& method : service.methods) {
    out << "<operation name=\"" << method.name << "\">\n";
    out << "<soap:operation soapAction=\"" << s << "\" style=\"" << styleName << "\" />\n";
    out << "<input>\n" << body << "</input>\n";
    out << "<output>\n" << body << "</output>\n";
    out << "</operation>\n";
  }
  out << "</binding>\n";
  return 0;
}

int WriteHttpBinding(const ServiceClass& service, const std::string& s, std::ostream& out) {
  out << "<binding name=\"" << s << "HttpBinding\" type=\"impl:" << s << "PortType\">\n";
  for (const ServiceMethod& method : service.methods) {
    out << "<operation name=\"" << method.name << "\">\n";
    out << "</operation>\n";
  }
  out << "</binding>\n";
  return 0;
}

}  // namespace

int WriteWsdl(const ServiceDescription& description, const std::string& s, const std::string& host,
              int bindingKind, int style, int transport, std::ostream& out, std::ostream& messages) {
  if (!description.serviceClass) {
    messages << "No web service class found\n";
    return 1;
  }
  const ServiceClass& service = *description.serviceClass;
  out << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
  // Also bound to impl below, so that impl names refer to this document's own messages, port type
  // and binding.
  out << "<definitions targetNamespace=\"http://" << host << "/Vela/" << s << "\"\n";
  out << "xmlns=\"http://schemas.xmlsoap.org/wsdl/\"\n";
  out << "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"\n";
  out << "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\n";
  out << "xmlns:xsdl=\"" << BeanSchemaNamespace(s) << "\"\n";
  out << "xmlns:impl=\"http://" << host << "/Vela/" << s << "\"\n";
  out << "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">\n";
  WriteTypes(description, s, out);
  WriteMessages(service, out);
  WritePortType(service, s, out);
  // Stays 1 for a binding kind that is neither SOAP nor HTTP.
  int result = 1;
  // at throws when the service class has no namespace entry; ModelBuilder::BeginClass adds one for
  // each class it models.
  if (bindingKind == WSDL_BINDING_SOAP)
    result = WriteSoapBinding(service, s, description.classNamespaces.at(service.className), style, transport, out);
  else if (bindingKind == WSDL_BINDING_HTTP)
    result = WriteHttpBinding(service, s, out);
  if (result != 0) return 1;
  if (bindingKind == WSDL_BINDING_SOAP) {
    // Clients such as PHP's SoapClient bind only to a service port; the
    // engine puts the address the client used into the location as it
    // serves the file.
    out << "<service name=\"" << s << "\">\n";
    // The binding name must equal the one WriteSoapBinding wrote, s plus SoapBinding.
    out << "<port name=\"" << s << "Port\" binding=\"impl:" << s << "SoapBinding\">\n";
    out << "<soap:address location=\"http://localhost/vela/" << s << "\" />\n";
    out << "</port>\n";
    out << "</service>\n";
  }
  out << "</definitions>\n";
  // A failed write leaves the stream in a failed state, so one test here covers the writes above.
  return out ? 0 : 1;
}

// The SOAP Envelope: optional header, body, and its attribute lists. Owns
// header, body, attributes and namespace declarations; the standard
// declarations belong to SoapVersionTable.
#ifndef VELA_SOAP_SOAPENVELOPE_H
#define VELA_SOAP_SOAPENVELOPE_H

#include <memory>
#include <vector>

#include "engine/soap/Attribute.h"
#include "engine/soap/SoapBody.h"
#include "engine/soap/SoapHeader.h"

class SoapSerializer;

class SoapEnvelope {
public:
  SoapEnvelope();
  virtual ~SoapEnvelope();

  void SetHeader(SoapHeader* header);  // owned; replaces (and destroys) the old one
  SoapHeader* GetHeader() const { return header_.get(); }
  void SetBody(SoapBody* body);        // owned; replaces (and destroys) the old one
  SoapBody* GetBody() const { return body_.get(); }

  void AddAttribute(Attribute* attribute);              // owned
  void AddNamespaceDecl(Attribute* declaration);        // owned
  void AddStandardNamespaceDecl(const Attribute* declaration);  // borrowed
  void ClearStandardNamespaceDecls();
  bool HasStandardNamespaceDecls() const { return !standardDecls_.empty(); }
  const std::vector<std::unique_ptr<Attribute>>& GetAttributes() const { return attributes_; }
  const std::vector<std::unique_ptr<Attribute>>& GetNamespaceDecls() const { return namespaceDecls_; }

  void SetPrefix(const VelaChar* prefix);
  const VelaString& GetPrefix() const { return prefix_; }

  int serialize(SoapSerializer& serializer, int version);

  // Back to a new envelope's state, keeping the body object (cleared).
  void Clear();

private:
  std::unique_ptr<SoapHeader> header_;
  std::unique_ptr<SoapBody> body_;
  std::vector<std::unique_ptr<Attribute>> attributes_;
  std::vector<std::unique_ptr<Attribute>> namespaceDecls_;
  std::vector<const Attribute*> standardDecls_;
  VelaString prefix_;
};

#endif

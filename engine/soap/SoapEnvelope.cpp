// The SOAP Envelope element.
#include "engine/soap/SoapEnvelope.h"

#include "engine/soap/SoapSerializer.h"
#include "engine/soap/SoapVersionTable.h"

// Writes the envelope's start tag with its declarations and attributes, then the header, then the
// body. The version is handed down, so the parts take their tags for the same SOAP version.
// Between messages Clear empties the envelope but keeps the body object, and with it the method
// object the body recycles.
SoapEnvelope::SoapEnvelope() = default;
SoapEnvelope::~SoapEnvelope() = default;

void SoapEnvelope::SetHeader(SoapHeader* header) { header_.reset(header); }
void SoapEnvelope::SetBody(SoapBody* body) { body_.reset(body); }

void SoapEnvelope::AddAttribute(Attribute* attribute) {
  if (attribute) attributes_.emplace_back(attribute);
}

void SoapEnvelope::AddNamespaceDecl(Attribute* declaration) {
  if (declaration) namespaceDecls_.emplace_back(declaration);
}

void SoapEnvelope::AddStandardNamespaceDecl(const Attribute* declaration) {
  if (declaration) standardDecls_.push_back(declaration);
}

void SoapEnvelope::ClearStandardNamespaceDecls() { standardDecls_.clear(); }

void SoapEnvelope::Clear() {
  header_.reset();
  if (body_) body_->Clear();
  attributes_.clear();
  namespaceDecls_.clear();
  // Only the borrowed pointers are forgotten here, so the standard declarations must be added
  // again before the next message.
  standardDecls_.clear();
  prefix_.clear();
}

void SoapEnvelope::SetPrefix(const VelaChar* prefix) { prefix_ = prefix ? prefix : ""; }

int SoapEnvelope::serialize(SoapSerializer& serializer, int version) {
  const SoapVersionRow& row = SoapVersionTable::Row(version);
  serializer.Write(row.envelopeTag);
  // This compares pointers, not text, and the order counts. With only two declarations, or the
  // same three in another order, the loop below writes them one by one.
  if (standardDecls_.size() == 3 && standardDecls_[0] == row.envelopeDecl && standardDecls_[1] == row.xsdDecl &&
      standardDecls_[2] == row.xsiDecl) {
    serializer.Write(row.standardDecls);  // the usual set, written ahead
  } else {
    for (const Attribute* declaration : standardDecls_) declaration->serialize(serializer);
  }
  for (const auto& declaration : namespaceDecls_) declaration->serialize(serializer);
  for (const auto& attribute : attributes_) attribute->serialize(serializer);
  serializer.WriteLiteral(">");
  int result = 0;
  if (header_) {
    result = header_->serialize(serializer, version);
    if (result == -1) return -1;
  }
  if (body_) {
    // The body's result replaces the header's; without header and body the result stays 0.
    result = body_->serialize(serializer, version);
    if (result == -1) return -1;
  }
  serializer.Write(row.envelopeEnd);
  return result;
}

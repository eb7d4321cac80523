// The SOAP Body element.
#include "engine/soap/SoapBody.h"

#include "engine/soap/FaultTable.h"
#include "engine/soap/SoapSerializer.h"
#include "engine/soap/SoapVersionTable.h"

// Writes the body element around one content: the method element, else the fault, else a
// service-failed fault fetched on demand. SetFault and Clear park the emptied method object in
// spareMethod_, and NewMethod takes it back, so its parameter objects are reused from one response
// to the next.
SoapBody::SoapBody() = default;
SoapBody::~SoapBody() = default;

void SoapBody::SetMethod(SoapMethod* method) { method_.reset(method); }

void SoapBody::SetFault(SoapFault* fault) {
  fault_.reset(fault);
  // A fault outranks whatever result was begun: a half-built response must
  // not read as success.
  if (fault_ && method_) {
    method_->Clear();
    spareMethod_ = std::move(method_);
  }
}

// The result is empty on each path: a current method is cleared in place, and a spare was cleared
// before it was parked.
SoapMethod* SoapBody::NewMethod() {
  if (method_) {
    method_->Clear();
  } else if (spareMethod_) {
    method_ = std::move(spareMethod_);
  } else {
    method_.reset(new SoapMethod());
  }
  return method_.get();
}

void SoapBody::Clear() {
  if (method_) {
    method_->Clear();
    spareMethod_ = std::move(method_);
  }
  fault_.reset();
  attributes_.clear();
}

void SoapBody::AddAttribute(Attribute* attribute) {
  if (attribute) attributes_.emplace_back(attribute);
}

int SoapBody::serialize(SoapSerializer& serializer, int version) {
  const SoapVersionRow& row = SoapVersionTable::Row(version);
  serializer.Write(row.bodyTag);
  for (const auto& attribute : attributes_) {
    if (attribute->serialize(serializer) != 0) return -1;
  }
  serializer.WriteLiteral(">");
  int result;
  // The method wins when both are set, as when NewMethod follows SetFault.
  if (method_) {
    result = method_->serialize(serializer);
  } else {
    if (!fault_) fault_.reset(GetSoapFault(FAULT_SERVICE_FAILED));
    result = fault_ ? fault_->serialize(serializer) : -1;
  }
  if (result == -1) return -1;
  serializer.Write(row.bodyEnd);
  return result;
}

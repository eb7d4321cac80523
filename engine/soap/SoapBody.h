// The SOAP Body: a method element, or else a fault, or else the default
// fault. The body owns its method, fault and attributes; setting a new method
// or fault destroys the one it replaces.
#ifndef VELA_SOAP_SOAPBODY_H
#define VELA_SOAP_SOAPBODY_H

#include <memory>
#include <vector>

#include "engine/soap/Attribute.h"
#include "engine/soap/SoapFault.h"
#include "engine/soap/SoapMethod.h"

class SoapSerializer;

class SoapBody {
public:
  SoapBody();
  virtual ~SoapBody();

  void SetMethod(SoapMethod* method);
  // A cleared method element made the body's method, replacing (clearing)
  // any method set before; the object is recycled across Clear.
  SoapMethod* NewMethod();
  SoapMethod* GetMethod() const { return method_.get(); }
  // A fault set drops the method element (and the values it held).
  void SetFault(SoapFault* fault);
  SoapFault* GetFault() const { return fault_.get(); }
  void AddAttribute(Attribute* attribute);
  const std::vector<std::unique_ptr<Attribute>>& GetAttributes() const { return attributes_; }

  // True when the body will write a fault (it has no method element).
  bool WritesFault() const { return !method_; }

  int serialize(SoapSerializer& serializer, int version);

  // Drops method, fault and attributes.
  void Clear();

private:
  std::vector<std::unique_ptr<Attribute>> attributes_;
  std::unique_ptr<SoapMethod> method_;
  std::unique_ptr<SoapMethod> spareMethod_;  // cleared, for NewMethod
  std::unique_ptr<SoapFault> fault_;
};

#endif

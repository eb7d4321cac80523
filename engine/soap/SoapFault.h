// A SOAP fault in the response body. Written in SOAP 1.1 form
// (SOAP-ENV:Fault, faultcode, faultstring, ...) or, in a SOAP 1.2 response,
// in SOAP 1.2 form (env:Fault, env:Code/env:Value, env:Reason/env:Text, ...).
#ifndef VELA_SOAP_SOAPFAULT_H
#define VELA_SOAP_SOAPFAULT_H

#include <vela/common/GDefine.h>

class SoapSerializer;

class SoapFault {
public:
  SoapFault();
  virtual ~SoapFault();

  // The faultcode is the qualified SOAP 1.1 text, e.g. "SOAP-ENV:Server".
  void SetFaultCode(const VelaChar* code);
  void SetFaultString(const VelaChar* text);
  void SetFaultActor(const VelaChar* actor);
  void SetDetail(const VelaChar* detail);
  const VelaString& GetFaultCode() const { return faultcode_; }
  const VelaString& GetFaultString() const { return faultstring_; }
  const VelaString& GetFaultActor() const { return faultactor_; }
  const VelaString& GetDetail() const { return detail_; }

  // Texts are written unescaped. Returns 0.
  int serialize(SoapSerializer& serializer);

private:
  VelaString detail_;
  VelaString faultactor_;
  VelaString faultstring_;
  VelaString faultcode_;
};

#endif

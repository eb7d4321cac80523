// The method element of a SOAP body: names, and on the output side the
// response parameters in order of addition (owned).
#ifndef VELA_SOAP_SOAPMETHOD_H
#define VELA_SOAP_SOAPMETHOD_H

#include <memory>
#include <vector>

#include <vela/common/ISoapMethod.h>

#include "engine/soap/Attribute.h"
#include "engine/soap/Param.h"

class SoapSerializer;

class SoapMethod : public ISoapMethod {
public:
  SoapMethod();

  void setLocalName(const VelaChar* localName) override;
  void setUri(const VelaChar* uri) override;
  void setPrefix(const VelaChar* prefix) override;
  ~SoapMethod() override;

  const VelaString& GetLocalName() const { return localName_; }
  const VelaString& GetPrefix() const { return prefix_; }
  const VelaString& GetUri() const { return uri_; }

  void AddOutputParam(Param* param);  // owned; null is ignored
  // A cleared parameter appended to the output parameters (recycled from an
  // earlier use of this method object when there is one).
  Param* NewOutputParam();
  size_t GetOutputParamCount() const { return used_; }
  Param* GetOutputParam(size_t index) const { return index < used_ ? params_[index].get() : nullptr; }
  void AddAttribute(Attribute* attribute);  // owned

  // Back to a new method's state: names, attributes and parameters go (the
  // parameters' values are freed as on destruction); parameter objects are
  // kept for reuse.
  void Clear();

  // -1 and nothing written unless both prefix and URI are set.
  int serialize(SoapSerializer& serializer);

private:
  std::vector<std::unique_ptr<Attribute>> attributes_;
  VelaString prefix_;
  VelaString localName_;
  VelaString uri_;
  // The first used_ are the output parameters; the rest are cleared spares.
  std::vector<std::unique_ptr<Param>> params_;
  size_t used_ = 0;
};

#endif

// One value of a request or response: its type, typed value, text and
// element name. Input parameters convert their text lazily on the first
// typed read; output parameters write themselves through the serializer.
//
// A parameter of type XSD_ARRAY or USER_TYPE points to its holder; it owns
// it (unless it was attached as borrowed) and destroys it with itself. In a
// server, destroying a USER_TYPE parameter also frees its object through the
// type's delete function.
#ifndef VELA_SOAP_PARAM_H
#define VELA_SOAP_PARAM_H

#include <ctime>

#include <vela/common/IParam.h>
#include <vela/common/ParamValue.h>

#include "engine/soap/ArrayHolder.h"
#include "engine/soap/UserTypeHolder.h"

class SoapSerializer;

class Param : public IParam {
public:
  Param();
  // Copies name, text and type; an array gets a new holder of the same shape
  // without storage, a user type a new holder with only the type name and
  // namespace; other types copy the value. Prefix and URI are not copied.
  Param(const Param& other);
  Param& operator=(const Param&) = delete;
  ~Param() override;

  int GetInt() override;
  unsigned int GetUnsignedInt() override;
  short GetShort() override;
  unsigned short GetUnsignedShort() override;
  char GetChar() override;
  unsigned char GetUnsignedChar() override;
  long GetLong() override;
  long GetInteger() override;
  unsigned long GetUnsignedLong() override;
  float GetFloat() override;
  double GetDouble() override;
  double GetDecimal() override;
  const VelaChar* GetString() override;
  const VelaChar* GetAnyURI() override;
  const VelaChar* GetQName() override;
  const VelaChar* GetHexBinary() override;
  const VelaChar* GetBase64Binary() override;
  const VelaString& GetTypeName() override;
  struct tm GetDateTime() override;
  struct tm GetDate() override;
  struct tm GetTime() override;
  long GetDuration() override;
  int GetElementCount() override;
  int SetArrayStorage(void* pElements, VELA_DESERIALIZE_FUNCT pDZFunct, VELA_OBJECT_DELETE_FUNCT pDelFunct,
                      VELA_OBJECT_SIZEOF_FUNCT pSizeFunct) override;
  int SetArrayStorage(void* pElements) override;
  int SetUserType(void* pObject, VELA_DESERIALIZE_FUNCT pDZFunct, VELA_OBJECT_DELETE_FUNCT pDelFunct) override;
  void SetName(const VelaChar* name) override;
  bool GetBool() override;
  XsdType GetType() override { return type_; }

  // Engine side.
  // Stores the type, then the value as the type says; -1 for types that
  // cannot be set this way (the type stays set, except for XSD_ARRAY and
  // USER_TYPE, which leave the parameter unchanged).
  int SetValue(XsdType type, uParamValue value);
  // Stores the text, then converts it by the current type; -1 for types
  // without a text conversion (the text stays stored).
  int SetValueText(const VelaChar* text);
  // The same for `length` bytes at text (which need not end in a zero).
  int SetValueText(const VelaChar* text, size_t length);
  // Sets the type directly (input side). Leaving XSD_ARRAY or USER_TYPE
  // releases the holder.
  void SetType(XsdType type);
  // Makes the parameter an array / user type holding the holder, releasing
  // any holder held before. A borrowed holder is never destroyed here.
  void SetArrayHolder(ArrayHolder* holder, bool owned = true);
  void SetUserTypeHolder(UserTypeHolder* holder, bool owned = true);
  ArrayHolder* GetArrayHolder() const;
  UserTypeHolder* GetUserTypeHolder() const;

  XsdType Type() const { return type_; }
  const uParamValue& Value() const { return value_; }
  const VelaString& GetText() const { return text_; }
  const VelaString& GetName() const { return name_; }
  void SetPrefix(const VelaChar* prefix);
  void SetUri(const VelaChar* uri);
  const VelaString& GetPrefix() const { return prefix_; }
  const VelaString& GetUri() const { return uri_; }

  // Back to a new parameter's state (the value is released as on
  // destruction); string capacity is kept for reuse unless large.
  void Clear();

  // Writes the parameter's element; -1 for an array without holder.
  int serialize(SoapSerializer& serializer);

private:
  // Lazy conversion to target when the type is still unknown.
  void ConvertTo(XsdType target);
  void ReleaseHolder();

  uParamValue value_;
  VelaString text_;
  VelaString name_;
  XsdType type_;
  VelaString prefix_;
  VelaString uri_;
  bool ownsHolder_;
};

#endif

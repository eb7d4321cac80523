// One value of a request or response, as services and wrappers see it.
// The virtual operations are a binary contract: their order is fixed, and
// new ones are only ever added at the end.
#ifndef VELA_COMMON_IPARAM_H
#define VELA_COMMON_IPARAM_H

#include <ctime>

#include <vela/common/GDefine.h>
#include <vela/common/UserTypeFunctions.h>
#include <vela/common/XsdType.h>

class IParam {
public:
  virtual ~IParam() {}
  // Converting getters: a parameter received without a type takes the
  // getter's type on the first call and converts its text once.
  virtual int GetInt() = 0;
  virtual unsigned int GetUnsignedInt() = 0;
  virtual short GetShort() = 0;
  virtual unsigned short GetUnsignedShort() = 0;
  virtual char GetChar() = 0;
  virtual unsigned char GetUnsignedChar() = 0;
  virtual long GetLong() = 0;
  virtual long GetInteger() = 0;
  virtual unsigned long GetUnsignedLong() = 0;
  virtual float GetFloat() = 0;
  virtual double GetDouble() = 0;
  virtual double GetDecimal() = 0;
  virtual const VelaChar* GetString() = 0;
  virtual const VelaChar* GetAnyURI() = 0;
  virtual const VelaChar* GetQName() = 0;
  virtual const VelaChar* GetHexBinary() = 0;
  virtual const VelaChar* GetBase64Binary() = 0;
  virtual const VelaString& GetTypeName() = 0;
  virtual struct tm GetDateTime() = 0;
  virtual struct tm GetDate() = 0;
  virtual struct tm GetTime() = 0;
  virtual long GetDuration() = 0;
  virtual int GetElementCount() = 0;
  virtual int SetArrayStorage(void* pElements, VELA_DESERIALIZE_FUNCT pDZFunct,
                              VELA_OBJECT_DELETE_FUNCT pDelFunct, VELA_OBJECT_SIZEOF_FUNCT pSizeFunct) = 0;
  virtual int SetArrayStorage(void* pElements) = 0;
  virtual int SetUserType(void* pObject, VELA_DESERIALIZE_FUNCT pDZFunct, VELA_OBJECT_DELETE_FUNCT pDelFunct) = 0;
  virtual void SetName(const VelaChar* name) = 0;
  // Added after the original slots.
  // Boolean getter: "true" and "1" read as true, "false" and "0" as false.
  virtual bool GetBool() = 0;
  // The parameter's current type, for callers that want to check it.
  virtual XsdType GetType() = 0;
};

#endif

// The serializer as service wrappers see it: the response method element,
// its output parameters and text written directly. The virtual operations
// are a binary contract in this exact order; new ones are added at the end.
// The inline forms below are conveniences generated wrappers use; they map
// onto the virtual operations.
#ifndef VELA_COMMON_IWRAPPERSOAPSERIALIZER_H
#define VELA_COMMON_IWRAPPERSOAPSERIALIZER_H

#include <ctime>

#include <vela/common/ArrayRecord.h>
#include <vela/common/GDefine.h>
#include <vela/common/IParam.h>
#include <vela/common/ISoapMethod.h>
#include <vela/common/ISoapSerializer.h>
#include <vela/common/ParamValue.h>
#include <vela/common/UserTypeFunctions.h>
#include <vela/common/XsdType.h>

class IWrapperSoapSerializer : public virtual ISoapSerializer {
public:
  // Output parameters of the response method, written in order of addition.
  // In a server the engine owns the object, array storage or strings handed
  // over here from then on and frees them after the response is written.
  // A parameter added before createSoapMethod is discarded. All return 0.
  virtual int AddOutputParam(const VelaChar* name, void* pObject, VELA_SERIALIZE_FUNCT pSZFunct,
                             VELA_OBJECT_DELETE_FUNCT pDelFunct) = 0;
  virtual int AddOutputParam(const VelaChar* name, const ArrayRecord* pArray, XsdType elementType) = 0;
  virtual int AddOutputParam(const VelaChar* name, const ArrayRecord* pArray, VELA_SERIALIZE_FUNCT pSZFunct,
                             VELA_OBJECT_DELETE_FUNCT pDelFunct, VELA_OBJECT_SIZEOF_FUNCT pSizeFunct,
                             const VelaChar* typeName, const VelaChar* typeUri) = 0;
  virtual int AddOutputParam(const VelaChar* name, const VelaString& value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, const VelaChar* value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, struct tm value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, double value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, float value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, unsigned char value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, char value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, unsigned long value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, long value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, unsigned short value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, short value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, unsigned int value, XsdType type) = 0;
  virtual int AddOutputParam(const VelaChar* name, int value, XsdType type) = 0;
  // Makes a new method element the body's method. Returns 0.
  virtual int createSoapMethod(const VelaChar* localName, const VelaChar* prefix, const VelaChar* uri) = 0;
  // Appends text to the response unchanged.
  virtual IWrapperSoapSerializer& operator<<(const VelaChar* text) = 0;
  // "ns1", "ns2", ... per response; the text is overwritten by the next call.
  virtual const VelaChar* getNewNamespacePrefix() = 0;
  // Write an array at once (for array members of a user type); the storage
  // stays with the caller.
  virtual int SerializeArrayValue(const ArrayRecord* pArray, XsdType elementType, const VelaChar* name) = 0;
  virtual int SerializeArrayValue(const ArrayRecord* pArray, VELA_SERIALIZE_FUNCT pSZFunct,
                                  VELA_OBJECT_DELETE_FUNCT pDelFunct, VELA_OBJECT_SIZEOF_FUNCT pSizeFunct,
                                  const VelaChar* typeName, const VelaChar* typeUri, const VelaChar* name) = 0;
  // Element text of one typed value; valid until the next SerializeBasicType
  // call. Writes nothing itself: append the result with operator<<.
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, double value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, float value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, unsigned long value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, long value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, unsigned char value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, char value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, unsigned short value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, short value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, unsigned int value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, int value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, struct tm value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, VelaString value, XsdType type) = 0;
  virtual const VelaChar* SerializeBasicType(const VelaChar* name, const VelaChar* value, XsdType type) = 0;

  // Added after the original slots.
  // The parameter made by the last AddOutputParam (also when it was
  // discarded for want of a method); valid until the response is reset.
  virtual IParam* GetLastOutputParam() = 0;
  // The body's method element, or null.
  virtual ISoapMethod* GetSoapMethod() = 0;
  // An array of basic values with several dimensions (row-major storage of
  // pArray->nCount elements, which must equal the product of the
  // dimensions; otherwise nothing is added and the result is -1).
  virtual int AddOutputArrayParam(const VelaChar* name, const ArrayRecord* pArray, XsdType elementType,
                                  const int* dimensions, int dimensionCount) = 0;
  // The fault the request is answered with when the wrapper's Invoke fails:
  // a Client (SOAP 1.2: Sender) fault when `sender` is true, otherwise a
  // Server (Receiver) fault, with `reason` as its text. Returns 0.
  virtual int SetServiceFault(bool sender, const VelaChar* reason) = 0;

  // Conveniences (not virtual).
  IWrapperSoapSerializer& operator<<(const VelaString& text) { return *this << text.c_str(); }

  // A method element whose names the caller sets through ISoapMethod.
  ISoapMethod* createSoapMethod() {
    createSoapMethod("", "", "");
    return GetSoapMethod();
  }

  // A user-type result, named later with IParam::SetName.
  IParam* AddOutputParam(void* pObject, VELA_SERIALIZE_FUNCT pSZFunct, VELA_OBJECT_DELETE_FUNCT pDelFunct) {
    AddOutputParam("", pObject, pSZFunct, pDelFunct);
    return GetLastOutputParam();
  }

  // A basic result held in the union member that matches its type (bValue
  // for XSD_BOOL), named later with IParam::SetName.
  IParam* AddOutputParam(XsdType type, uParamValue value) {
    switch (type) {
      case XSD_INT:
      case XSD_INTEGER: AddOutputParam("", value.nValue, type); break;
      case XSD_BOOL: AddOutputParam("", value.bValue ? 1 : 0, type); break;
      case XSD_FLOAT: AddOutputParam("", value.fValue, type); break;
      case XSD_DOUBLE:
      case XSD_DECIMAL: AddOutputParam("", value.dValue, type); break;
      case XSD_LONG:
      case XSD_DURATION: AddOutputParam("", value.lValue, type); break;
      case XSD_UNSIGNEDLONG: AddOutputParam("", value.ulValue, type); break;
      case XSD_UNSIGNEDINT: AddOutputParam("", value.unValue, type); break;
      case XSD_SHORT: AddOutputParam("", value.sValue, type); break;
      case XSD_UNSIGNEDSHORT: AddOutputParam("", value.usValue, type); break;
      case XSD_CHAR: AddOutputParam("", value.cValue, type); break;
      case XSD_UNSIGNED_CHAR: AddOutputParam("", value.ucValue, type); break;
      case XSD_DATETIME:
      case XSD_TIME:
      case XSD_DATE: AddOutputParam("", value.tValue, type); break;
      case XSD_STRING:
      case XSD_HEXBINARY:
      case XSD_BASE64BINARY:
      case XSD_ANYURI:
      case XSD_QNAME:
      case XSD_UNNAMED: AddOutputParam("", value.pStrValue ? value.pStrValue : "", type); break;
      default: AddOutputParam("", "", type); break;
    }
    return GetLastOutputParam();
  }

  // Element text of a value typed by its C++ type.
  const VelaChar* SerializeBasicType(const VelaChar* name, int value) { return SerializeBasicType(name, value, XSD_INT); }
  const VelaChar* SerializeBasicType(const VelaChar* name, bool value) { return SerializeBasicType(name, value ? 1 : 0, XSD_BOOL); }
  const VelaChar* SerializeBasicType(const VelaChar* name, unsigned int value) { return SerializeBasicType(name, value, XSD_UNSIGNEDINT); }
  const VelaChar* SerializeBasicType(const VelaChar* name, long value) { return SerializeBasicType(name, value, XSD_LONG); }
  const VelaChar* SerializeBasicType(const VelaChar* name, unsigned long value) { return SerializeBasicType(name, value, XSD_UNSIGNEDLONG); }
  const VelaChar* SerializeBasicType(const VelaChar* name, short value) { return SerializeBasicType(name, value, XSD_SHORT); }
  const VelaChar* SerializeBasicType(const VelaChar* name, unsigned short value) { return SerializeBasicType(name, value, XSD_UNSIGNEDSHORT); }
  const VelaChar* SerializeBasicType(const VelaChar* name, char value) { return SerializeBasicType(name, value, XSD_CHAR); }
  const VelaChar* SerializeBasicType(const VelaChar* name, unsigned char value) { return SerializeBasicType(name, value, XSD_UNSIGNED_CHAR); }
  const VelaChar* SerializeBasicType(const VelaChar* name, float value) { return SerializeBasicType(name, value, XSD_FLOAT); }
  const VelaChar* SerializeBasicType(const VelaChar* name, double value) { return SerializeBasicType(name, value, XSD_DOUBLE); }
  const VelaChar* SerializeBasicType(const VelaChar* name, const VelaChar* value) { return SerializeBasicType(name, value ? value : "", XSD_STRING); }
  const VelaChar* SerializeBasicType(const VelaChar* name, const VelaString& value) { return SerializeBasicType(name, value.c_str(), XSD_STRING); }
  const VelaChar* SerializeBasicType(const VelaChar* name, struct tm value) { return SerializeBasicType(name, value, XSD_DATETIME); }
};

#endif

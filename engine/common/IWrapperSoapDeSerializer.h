// The request reader a service wrapper sees: the called method's name, then
// the parameters one after the other, as basic values, arrays or user types.
// The order of the virtual operations is a binary contract with separately
// built service libraries: new operations go after the last one, never between.
#ifndef VELA_COMMON_IWRAPPERSOAPDESERIALIZER_H
#define VELA_COMMON_IWRAPPERSOAPDESERIALIZER_H

#include <ctime>

#include <vela/common/ArrayRecord.h>
#include <vela/common/GDefine.h>
#include <vela/common/IParam.h>
#include <vela/common/UserTypeFunctions.h>
#include <vela/common/XsdType.h>

class IWrapperSoapDeSerializer {
 public:
  // Local name of the method element, "" when empty, null without one.
  virtual const VelaChar* GetMethodName() = 0;
  // The next parameter in document order, or null after the last one; the
  // call after a null starts again with the first. Inside a user type's
  // deserialize function, reads end (null, zero values) with that value's
  // members and do not wrap. Owned by the deserializer until the next request.
  virtual IParam* GetParam() = 0;
  // Reads an array whose storage is attached, or fills a user-type object set
  // with SetUserType, from the parameters that follow; 0 or -1 (also when the
  // user type's deserialize function fails). The object is the caller's again
  // afterwards.
  virtual int Deserialize(IParam* param, int reserved) = 0;
  // Fills caller storage sized with GetArraySize (allocated as ArrayRecord.h
  // says for elementType); the record's nCount must be that size. Each element
  // is converted to elementType; a message that declares elements of another
  // kind (text for numbers, say) is refused. On failure the storage is
  // released (do not release it again), the record is cleared and -1 returned.
  virtual int GetArray(ArrayRecord* array, XsdType elementType) = 0;
  // Reads the next parameter as an array into new storage the caller owns,
  // allocated as ArrayRecord.h says; null and 0 on failure or for no elements.
  virtual ArrayRecord GetArray(XsdType elementType) = 0;
  // Reads the next parameter as an array of user-type objects made by create(true, n).
  virtual ArrayRecord GetArray(VELA_DESERIALIZE_FUNCT deserialize, VELA_OBJECT_NEW_FUNCT create,
                               VELA_OBJECT_DELETE_FUNCT destroy, VELA_OBJECT_SIZEOF_FUNCT size,
                               const VelaChar* typeName, const VelaChar* uri) = 0;
  // Takes the next parameter as the current array and returns its element
  // count: 0 for an empty array or for a parameter that is not an array
  // (GetArrayDimensionCount is then 1 or 0); -1 when the declared size is
  // more than the request carries.
  virtual int GetArraySize() = 0;
  // Reads the next parameter as one user-type object made by create(false, 0),
  // which the caller owns; null when it cannot be read.
  virtual void* GetObject(VELA_DESERIALIZE_FUNCT deserialize, VELA_OBJECT_NEW_FUNCT create,
                          VELA_OBJECT_DELETE_FUNCT destroy, const VelaChar* typeName,
                          const VelaChar* uri) = 0;
  // Typed getters: each reads the next parameter; 0, 0.0, null or an all-zero
  // record when there is none.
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
  virtual struct tm GetDateTime() = 0;
  virtual struct tm GetDate() = 0;
  virtual struct tm GetTime() = 0;
  virtual long GetDuration() = 0;

  // ---- additions after the original slots ----

  // The next parameter as a boolean: "true"/"1" read as true, "false"/"0" as
  // false, whether or not it was typed xsd:boolean.
  virtual bool GetBool() = 0;
  // Shape of the current array (the one GetArraySize or the user-type
  // GetArray took): the number of dimensions, 0 without a current array. An
  // array of equal-length arrays of basic values reads as two dimensions
  // (rows, columns), its elements row by row.
  virtual int GetArrayDimensionCount() = 0;
  // Size of dimension `index` of the current array, 0 when out of range.
  virtual int GetArrayDimension(int index) = 0;
  // Positions the cursor so that the next read takes the element named
  // `name` among the members of the value being read (inside a user type's
  // deserialize function) or among the method's parameters (outside one).
  // Clients such as SOAP::Lite send structure members in any order; a
  // deserialize function that seeks each member reads them by name.
  // 0 when found (the first after the cursor, else the first of all), -1
  // when there is none (the cursor does not move, so a read after a failed
  // seek takes whatever comes next: read a member only when its seek
  // succeeds, and a missing member stays unset instead of being filled from
  // another one).
  virtual int SeekParam(const VelaChar* name) = 0;

 protected:
  // Not deleted through this interface; the engine owns the object.
  ~IWrapperSoapDeSerializer() {}
};

#endif

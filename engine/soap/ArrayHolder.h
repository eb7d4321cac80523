// The value of an array parameter: element type, dimensions, element name,
// element storage (or, for user types, a UserTypeHolder whose object is the
// storage) and the type of user-type elements. Writes the elements with the
// serializer's BasicTypeWriter and reads them from the deserializer.
//
// Destruction frees the storage: user-type arrays through their delete
// function in every mode; basic arrays in a server only (see ServerSide.h),
// with the delete[] form matching the element type.
#ifndef VELA_SOAP_ARRAYHOLDER_H
#define VELA_SOAP_ARRAYHOLDER_H

#include <memory>
#include <vector>

#include <vela/common/GDefine.h>
#include <vela/common/XsdType.h>

#include "engine/soap/BasicTypeWriter.h"
#include "engine/soap/UserTypeHolder.h"

class IWrapperSoapDeSerializer;
class SoapSerializer;

class ArrayHolder {
public:
  ArrayHolder();
  virtual ~ArrayHolder();
  ArrayHolder(const ArrayHolder&) = delete;
  ArrayHolder& operator=(const ArrayHolder&) = delete;

  // Returns the new number of dimensions.
  virtual int AddDimension(int size);
  virtual void SetElementName(const VelaChar* name);
  virtual void SetTypeName(const VelaChar* typeName);
  virtual void SetTypeUri(const VelaChar* typeUri);
  // Fills the attached storage from the deserializer's next parameters
  // (one per element); -1 without element type, dimension or storage, or
  // when parameters run out.
  virtual int ReadElements(IWrapperSoapDeSerializer* deserializer);
  // Writes each element through the serializer.
  virtual int WriteElements(SoapSerializer& serializer);

  // A new holder with the same element type, dimensions, element name, type
  // name and type namespace, and no storage.
  ArrayHolder* CloneShape() const;

  XsdType GetElementType() const { return elementType_; }
  void SetElementType(XsdType type) { elementType_ = type; }
  const std::vector<int>& GetDimensions() const { return dimensions_; }
  void ClearDimensions() { dimensions_.clear(); }
  // Product of the dimensions; 0 without dimensions, for a negative
  // dimension, or when the product exceeds the int range.
  int GetElementCount() const;
  const VelaString& GetElementName() const { return elementName_; }
  const VelaString& GetTypeName() const { return typeName_; }
  const VelaString& GetTypeUri() const { return typeUri_; }

  // Basic element storage (not for USER_TYPE). Setting it does not free
  // storage set before.
  void SetStorage(void* storage) { storage_ = storage; }
  // The storage: for USER_TYPE the user-type holder's object.
  void* GetStorage() const;
  // Gives up the storage so that destroying the holder leaves it alone.
  void* DetachStorage();
  // User-type element functions and storage (owned); replaces, and frees
  // through its delete function, a holder set before.
  void SetUserTypeHolder(UserTypeHolder* holder);
  UserTypeHolder* GetUserTypeHolder() const { return userType_.get(); }

  // Back to the constructed state; frees storage as destruction does.
  void Clear();

  // The whole array element: start tag with the encoding attributes of the
  // serializer's SOAP version, the items, end tag. The prefix and URI are
  // the owning parameter's (usually empty).
  int Serialize(SoapSerializer& serializer, const VelaString& name, const VelaString& prefix,
                const VelaString& uri);

private:
  void FreeStorage();

  XsdType elementType_;
  std::vector<int> dimensions_;
  VelaString elementName_;
  void* storage_;
  std::unique_ptr<UserTypeHolder> userType_;
  VelaString typeName_;
  VelaString typeUri_;
};

#endif

// The value of a user-type parameter (one object) or the element storage of
// an array of user-type objects, with the functions the service library
// supplied for the type. Holds pointers only: whoever destroys the holder
// decides whether the object is freed (Param, ArrayHolder).
#ifndef VELA_SOAP_USERTYPEHOLDER_H
#define VELA_SOAP_USERTYPEHOLDER_H

#include <vela/common/GDefine.h>
#include <vela/common/UserTypeFunctions.h>

struct UserTypeHolder {
  void* object = nullptr;
  VELA_SERIALIZE_FUNCT serializeFunct = nullptr;
  VELA_OBJECT_DELETE_FUNCT deleteFunct = nullptr;
  VELA_DESERIALIZE_FUNCT deserializeFunct = nullptr;
  VELA_OBJECT_SIZEOF_FUNCT sizeFunct = nullptr;
  VelaString typeName;
  VelaString typeUri;

  // Hands the object to the caller; the holder forgets it.
  void* DetachObject() {
    void* o = object;
    object = nullptr;
    return o;
  }
};

#endif

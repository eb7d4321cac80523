// The functions a service library supplies for each of its own types; the
// engine never knows their layout and works only through these.
#ifndef VELA_COMMON_USERTYPEFUNCTIONS_H
#define VELA_COMMON_USERTYPEFUNCTIONS_H

class IWrapperSoapSerializer;
class IWrapperSoapDeSerializer;

// Writes one complete element for the object; bArray is true for an array item.
typedef int (*VELA_SERIALIZE_FUNCT)(void* pObject, IWrapperSoapSerializer& serializer, bool bArray);
// Fills the object from the deserializer's next parameters.
typedef int (*VELA_DESERIALIZE_FUNCT)(void* pObject, IWrapperSoapDeSerializer* deserializer);
// Destroys one object (bArray false) or an array of nSize objects made with new[].
typedef void (*VELA_OBJECT_DELETE_FUNCT)(void* pObject, bool bArray, int nSize);
// Creates one object, or an array of nSize objects with new[] when bArray is true.
typedef void* (*VELA_OBJECT_NEW_FUNCT)(bool bArray, int nSize);
// Size in bytes of one object.
typedef int (*VELA_OBJECT_SIZEOF_FUNCT)();

#endif

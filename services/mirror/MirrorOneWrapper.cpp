// The engine's face of MirrorOneService.
#include "services/mirror/MirrorOneWrapper.h"

#include "services/mirror/ReadBasicArray.h"
#include "services/mirror/HasInput.h"
#include "services/mirror/InteropNamespaces.h"

// Dispatch order of the operations.
const OperationEntry<MirrorOneWrapper> MirrorOneWrapper::kOperations[] = {
    {"echoString", &MirrorOneWrapper::echoString},
    {"echoStringArray", &MirrorOneWrapper::echoStringArray},
    {"echoInteger", &MirrorOneWrapper::echoInteger},
    {"echoIntegerArray", &MirrorOneWrapper::echoIntegerArray},
    {"echoFloat", &MirrorOneWrapper::echoFloat},
    {"echoFloatArray", &MirrorOneWrapper::echoFloatArray},
    {"echoStruct", &MirrorOneWrapper::echoStruct},
    {"echoStructArray", &MirrorOneWrapper::echoStructArray},
    {"echoVoid", &MirrorOneWrapper::echoVoid},
    {"echoBase64", &MirrorOneWrapper::echoBase64},
    {"echoDate", &MirrorOneWrapper::echoDate},
    {"echoHexBinary", &MirrorOneWrapper::echoHexBinary},
    {"echoDecimal", &MirrorOneWrapper::echoDecimal},
    {"echoBoolean", &MirrorOneWrapper::echoBoolean},
};

MirrorOneWrapper::MirrorOneWrapper() : service_(new MirrorOneService) {}

MirrorOneWrapper::~MirrorOneWrapper() = default;

int MirrorOneWrapper::Invoke(IMessageData* mc) { return DispatchOperation(*this, mc, kOperations); }

void MirrorOneWrapper::OnFault(IMessageData*) {}

int MirrorOneWrapper::Init() { return SUCCESS; }

int MirrorOneWrapper::Fini() { return SUCCESS; }

int MirrorOneWrapper::echoString(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  const VelaChar* text = dz.GetString();
  if (!text) return FAIL;
  return sz.AddOutputParam("echoStringReturn", service_->echoString(text), XSD_STRING);
}

int MirrorOneWrapper::echoStringArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  ArrayRecord items;
  if (ReadBasicArray<VelaString>(dz, XSD_STRING, items) != SUCCESS) return FAIL;
  const ArrayRecord result = service_->echoStringArray(items);
  return sz.AddOutputParam("echoStringArrayReturn", &result, XSD_STRING);
}

int MirrorOneWrapper::echoInteger(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  if (!HasInput(dz)) return FAIL;
  return sz.AddOutputParam("echoIntegerReturn", service_->echoInteger(dz.GetInt()), XSD_INT);
}

int MirrorOneWrapper::echoIntegerArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  ArrayRecord items;
  if (ReadBasicArray<int>(dz, XSD_INT, items) != SUCCESS) return FAIL;
  const ArrayRecord result = service_->echoIntegerArray(items);
  return sz.AddOutputParam("echoIntegerArrayReturn", &result, XSD_INT);
}

int MirrorOneWrapper::echoFloat(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  if (!HasInput(dz)) return FAIL;
  return sz.AddOutputParam("echoFloatReturn", service_->echoFloat(dz.GetFloat()), XSD_FLOAT);
}

int MirrorOneWrapper::echoFloatArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  ArrayRecord items;
  if (ReadBasicArray<float>(dz, XSD_FLOAT, items) != SUCCESS) return FAIL;
  const ArrayRecord result = service_->echoFloatArray(items);
  return sz.AddOutputParam("echoFloatArrayReturn", &result, XSD_FLOAT);
}

int MirrorOneWrapper::echoStruct(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  void* object = dz.GetObject(Vela_DeSerialize_SOAPStruct, Vela_Create_SOAPStruct, Vela_Delete_SOAPStruct,
                              kSOAPStructTypeName, kInteropTypeUri);
  if (!object) return FAIL;
  SOAPStruct* result = service_->echoStruct(static_cast<SOAPStruct*>(object));
  return sz.AddOutputParam("echoStructReturn", result, Vela_Serialize_SOAPStruct, Vela_Delete_SOAPStruct);
}

int MirrorOneWrapper::echoStructArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  ArrayRecord items = dz.GetArray(Vela_DeSerialize_SOAPStruct, Vela_Create_SOAPStruct, Vela_Delete_SOAPStruct,
                                  Vela_GetSize_SOAPStruct, kSOAPStructTypeName, kInteropTypeUri);
  // No storage is fine only for an array that really has no elements: not
  // for a missing one or one that declares more than it carries.
  if (!items.pElements && !IsEmptyArray(dz)) return FAIL;
  const ArrayRecord result = service_->echoStructArray(items);
  return sz.AddOutputParam("echoStructArrayReturn", &result, Vela_Serialize_SOAPStruct, Vela_Delete_SOAPStruct,
                           Vela_GetSize_SOAPStruct, kSOAPStructTypeName, kInteropTypeUri);
}

int MirrorOneWrapper::echoVoid(IWrapperSoapSerializer&, IWrapperSoapDeSerializer&) {
  service_->echoVoid();
  return SUCCESS;
}

int MirrorOneWrapper::echoBase64(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  const VelaChar* text = dz.GetBase64Binary();
  if (!text) return FAIL;
  return sz.AddOutputParam("echoBase64Return", service_->echoBase64(text), XSD_BASE64BINARY);
}

int MirrorOneWrapper::echoDate(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  if (!HasInput(dz)) return FAIL;
  return sz.AddOutputParam("echoDateReturn", service_->echoDate(dz.GetDateTime()), XSD_DATETIME);
}

int MirrorOneWrapper::echoHexBinary(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  const VelaChar* text = dz.GetHexBinary();
  if (!text) return FAIL;
  return sz.AddOutputParam("echoHexBinaryReturn", service_->echoHexBinary(text), XSD_HEXBINARY);
}

int MirrorOneWrapper::echoDecimal(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  if (!HasInput(dz)) return FAIL;
  return sz.AddOutputParam("echoDecimalReturn", service_->echoDecimal(dz.GetDecimal()), XSD_DECIMAL);
}

int MirrorOneWrapper::echoBoolean(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  if (!HasInput(dz)) return FAIL;
  return sz.AddOutputParam("echoBooleanReturn", service_->echoBoolean(dz.GetBool() ? 1 : 0), XSD_BOOL);
}

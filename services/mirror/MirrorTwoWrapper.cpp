// The engine's face of MirrorTwoService.
#include "services/mirror/MirrorTwoWrapper.h"

#include <vector>

#include "services/mirror/ReadBasicArray.h"
#include "services/mirror/InteropNamespaces.h"

// Dispatch order of the operations.
const OperationEntry<MirrorTwoWrapper> MirrorTwoWrapper::kOperations[] = {
    {"echoStructAsSimpleTypes", &MirrorTwoWrapper::echoStructAsSimpleTypes},
    {"echoSimpleTypesAsStruct", &MirrorTwoWrapper::echoSimpleTypesAsStruct},
    {"echo2DStringArray", &MirrorTwoWrapper::echo2DStringArray},
    {"echoNestedStruct", &MirrorTwoWrapper::echoNestedStruct},
    {"echoNestedArray", &MirrorTwoWrapper::echoNestedArray},
};

MirrorTwoWrapper::MirrorTwoWrapper() : service_(new MirrorTwoService) {}

MirrorTwoWrapper::~MirrorTwoWrapper() = default;

int MirrorTwoWrapper::Invoke(IMessageData* mc) { return DispatchOperation(*this, mc, kOperations); }

void MirrorTwoWrapper::OnFault(IMessageData*) {}

int MirrorTwoWrapper::Init() { return SUCCESS; }

int MirrorTwoWrapper::Fini() { return SUCCESS; }

int MirrorTwoWrapper::echoStructAsSimpleTypes(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  std::unique_ptr<SOAPStruct> input(static_cast<SOAPStruct*>(
      dz.GetObject(Vela_DeSerialize_SOAPStruct, Vela_Create_SOAPStruct, Vela_Delete_SOAPStruct,
                   kSOAPStructTypeName, kInteropTypeUri)));
  if (!input) return FAIL;
  VelaString outputString;
  int outputInteger = 0;
  float outputFloat = 0.0f;
  service_->echoStructAsSimpleTypes(*input, outputString, outputInteger, outputFloat);
  if (sz.AddOutputParam("outputString", outputString, XSD_STRING) != SUCCESS) return FAIL;
  if (sz.AddOutputParam("outputInteger", outputInteger, XSD_INT) != SUCCESS) return FAIL;
  return sz.AddOutputParam("outputFloat", outputFloat, XSD_FLOAT);
}

// The three parameters are read by name where the request names them so,
// else in document order.
int MirrorTwoWrapper::echoSimpleTypesAsStruct(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  dz.SeekParam("inputString");
  const VelaChar* text = dz.GetString();
  if (!text) return FAIL;
  const VelaString inputString = text;
  dz.SeekParam("inputInteger");
  const int inputInteger = dz.GetInt();
  dz.SeekParam("inputFloat");
  const float inputFloat = dz.GetFloat();
  SOAPStruct* result = service_->echoSimpleTypesAsStruct(inputString, inputInteger, inputFloat);
  return sz.AddOutputParam("echoSimpleTypesAsStructReturn", result, Vela_Serialize_SOAPStruct,
                           Vela_Delete_SOAPStruct);
}

// Answers with the shape it was given: rows and columns for a two-dimensional
// array or an array of equal-length rows, one dimension for a plain list.
int MirrorTwoWrapper::echo2DStringArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  ArrayRecord items;
  std::vector<int> shape;
  if (ReadBasicArray<VelaString>(dz, XSD_STRING, items, &shape) != SUCCESS) return FAIL;
  const ArrayRecord result = service_->echo2DStringArray(items);
  if (shape.size() < 2)
    return sz.AddOutputParam("echo2DStringArrayReturn", &result, XSD_STRING);
  // The serializer takes the storage over even when it refuses the shape.
  return sz.AddOutputArrayParam("echo2DStringArrayReturn", &result, XSD_STRING, shape.data(),
                                static_cast<int>(shape.size()));
}

int MirrorTwoWrapper::echoNestedStruct(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  void* object = dz.GetObject(Vela_DeSerialize_SOAPStructStruct, Vela_Create_SOAPStructStruct,
                              Vela_Delete_SOAPStructStruct, kSOAPStructStructTypeName, kInteropTypeUri);
  if (!object) return FAIL;
  SOAPStructStruct* result = service_->echoNestedStruct(static_cast<SOAPStructStruct*>(object));
  return sz.AddOutputParam("echoNestedStructReturn", result, Vela_Serialize_SOAPStructStruct,
                           Vela_Delete_SOAPStructStruct);
}

int MirrorTwoWrapper::echoNestedArray(IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  void* object = dz.GetObject(Vela_DeSerialize_SOAPArrayStruct, Vela_Create_SOAPArrayStruct,
                              Vela_Delete_SOAPArrayStruct, kSOAPArrayStructTypeName, kInteropTypeUri);
  if (!object) return FAIL;
  SOAPArrayStruct* result = service_->echoNestedArray(static_cast<SOAPArrayStruct*>(object));
  return sz.AddOutputParam("echoNestedArrayReturn", result, Vela_Serialize_SOAPArrayStruct,
                           Vela_Delete_SOAPArrayStruct);
}

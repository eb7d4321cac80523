// The message context handed to handlers and wrappers.
#include "engine/core/MessageData.h"

#include "engine/parse/SoapDeSerializer.h"
#include "engine/soap/SoapSerializer.h"

namespace {
// Returned by reference when a property is missing, so it has to outlive each call.
const VelaString kNoValue;
}

void MessageData::getDeploymentAdmin(IDeploymentAdmin** out) {
  if (out != nullptr) *out = admin_;
}

int MessageData::setProperty(const VelaString& name, const VelaString& value) {
  properties_[name] = value;
  return SUCCESS;
}

// Uses find, not the index operator, so asking for an unknown name adds no entry. A missing name
// and one set to empty text look the same to the caller.
const VelaString& MessageData::getProperty(const VelaString& name) {
  auto found = properties_.find(name);
  return found == properties_.end() ? kNoValue : found->second;
}

// A null out is ignored. The handler and wrapper getters hand out the same serializer through
// different interfaces.
void MessageData::getSoapSerializer(IWrapperSoapSerializer** out) {
  if (out != nullptr) *out = serializer_;
}

void MessageData::getHandlerSerializer(IHandlerSoapSerializer** out) {
  if (out != nullptr) *out = serializer_;
}

void MessageData::getHandlerDeSerializer(IHandlerSoapDeSerializer** out) {
  if (out != nullptr) *out = deserializer_;
}

void MessageData::getSoapDeSerializer(IWrapperSoapDeSerializer** out) {
  if (out != nullptr) *out = deserializer_;
}

int MessageData::setResponsePhase(bool response) {
  responsePhase_ = response;
  return SUCCESS;
}

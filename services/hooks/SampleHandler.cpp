// The sample handler and the two library exports. Built twice, as hookone
// and hooktwo, so that a descriptor can name two distinct handler libraries.
#include "SampleHandler.h"

#include <new>

int SampleHandler::Invoke(IMessageData*) { return SUCCESS; }

void SampleHandler::OnFault(IMessageData*) {}

const VelaString& SampleHandler::GetOption(const VelaString& name) {
  if (options_ == nullptr) return empty_;
  auto found = options_->find(name);
  return found == options_->end() ? empty_ : found->second;
}

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) {
  if (inst == nullptr) return FAIL;
  *inst = new (std::nothrow) SampleHandler();
  return *inst != nullptr ? SUCCESS : FAIL;
}

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) {
  if (inst == nullptr) return FAIL;
  delete inst;
  return SUCCESS;
}

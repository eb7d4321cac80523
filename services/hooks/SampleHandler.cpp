// The sample handler and the two library exports. Built twice, as hookone
// and hooktwo, so that a descriptor can name two distinct handler libraries.
#include "SampleHandler.h"

#include <cstring>
#include <new>

#include <vela/common/IHandlerSoapDeSerializer.h>
#include <vela/common/IMessageData.h>

const char kTraceHeaderUri[] = "http://vela.example.org/vela/hooks/trace";

int SampleHandler::Invoke(IMessageData* message) {
  if (message == nullptr || message->isResponsePhase()) return SUCCESS;
  IHandlerSoapDeSerializer* request = nullptr;
  message->getHandlerDeSerializer(&request);
  ISoapHeader* header = request != nullptr ? request->GetHeader() : nullptr;
  if (header == nullptr) return SUCCESS;
  for (int i = 0, n = header->GetHeaderBlockCount(); i < n; ++i) {
    IHeaderBlock* block = header->GetHeaderBlock(i);
    if (block != nullptr && std::strcmp(block->getLocalName(), "Trace") == 0 &&
        std::strcmp(block->getUri(), kTraceHeaderUri) == 0)
      block->setProcessed(true);
  }
  return SUCCESS;
}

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

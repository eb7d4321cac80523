// Test library that lacks the DestroyInstance export; the engine must
// refuse it.
#include <vela/common/PlainHandler.h>

#include "tests/engine/libs/InstanceExports.h"

namespace {
class Idle : public PlainHandler {
 public:
  int Invoke(IMessageData*) override { return SUCCESS; }
  void OnFault(IMessageData*) override {}
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
  const VelaString& GetOption(const VelaString&) override { return empty_; }
  void SetOptionList(const HandlerOptionList*) override {}

 private:
  VelaString empty_;
};
}  // namespace

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) { return NewInstance<Idle>(inst); }

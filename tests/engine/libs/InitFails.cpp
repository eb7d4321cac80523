// Test library whose instances refuse Init; counts Fini calls and live
// instances through extra exports so a test can see the cleanup.
#include <atomic>

#include <vela/common/WrapperClassHandler.h>

#include "tests/engine/libs/InstanceExports.h"

namespace {
std::atomic<int> finiCalls{0};
std::atomic<int> live{0};

class Refusing : public WrapperClassHandler {
 public:
  Refusing() { ++live; }
  ~Refusing() override { --live; }
  int Invoke(IMessageData*) override { return SUCCESS; }
  void OnFault(IMessageData*) override {}
  int Init() override { return FAIL; }
  int Fini() override {
    ++finiCalls;
    return SUCCESS;
  }
};
}  // namespace

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) { return NewInstance<Refusing>(inst); }

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) { return DeleteInstance(inst); }

extern "C" VELA_EXPORT int InitFailsFiniCalls() { return finiCalls; }
extern "C" VELA_EXPORT int InitFailsLive() { return live; }

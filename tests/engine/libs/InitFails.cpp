// Test library whose instances refuse Init; counts Fini calls and live
// instances through extra exports so a test can see the cleanup.
#include <atomic>
#include <new>

#include <vela/common/WrapperClassHandler.h>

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

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) {
  *inst = new (std::nothrow) Refusing();
  return *inst ? SUCCESS : FAIL;
}

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) {
  if (inst == nullptr) return FAIL;
  delete inst;
  return SUCCESS;
}

extern "C" VELA_EXPORT int InitFailsFiniCalls() { return finiCalls; }
extern "C" VELA_EXPORT int InitFailsLive() { return live; }

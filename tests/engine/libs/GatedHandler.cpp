// Test handler whose Init waits until the test opens the gate (GatedOpen),
// so a test can hold library code in progress on one thread and watch what
// other threads may still do. GatedWaiting tells how many Init calls wait.
#include <condition_variable>
#include <mutex>

#include <vela/common/PlainHandler.h>

#include "tests/engine/libs/InstanceExports.h"

namespace {

std::mutex gateLock;
std::condition_variable gateOpened;
bool gateOpen = false;
int waiting = 0;

class GatedHandler : public PlainHandler {
 public:
  int Invoke(IMessageData*) override { return SUCCESS; }
  void OnFault(IMessageData*) override {}
  int Init() override {
    std::unique_lock<std::mutex> hold(gateLock);
    ++waiting;
    gateOpened.wait(hold, [] { return gateOpen; });
    --waiting;
    return SUCCESS;
  }
  int Fini() override { return SUCCESS; }
  const VelaString& GetOption(const VelaString&) override { return empty_; }
  void SetOptionList(const HandlerOptionList*) override {}

 private:
  VelaString empty_;
};

}  // namespace

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) { return NewInstance<GatedHandler>(inst); }

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) { return DeleteInstance(inst); }

extern "C" VELA_EXPORT void GatedOpen() {
  {
    std::lock_guard<std::mutex> hold(gateLock);
    gateOpen = true;
  }
  gateOpened.notify_all();
}

extern "C" VELA_EXPORT int GatedWaiting() {
  std::lock_guard<std::mutex> hold(gateLock);
  return waiting;
}

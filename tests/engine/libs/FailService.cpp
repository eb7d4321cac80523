// Test service whose Invoke fails without writing anything.
#include <new>

#include <vela/common/WrapperClassHandler.h>

namespace {
class FailService : public WrapperClassHandler {
 public:
  int Invoke(IMessageData*) override { return FAIL; }
  void OnFault(IMessageData*) override {}
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
};
}  // namespace

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) {
  *inst = new (std::nothrow) FailService();
  return *inst ? SUCCESS : FAIL;
}

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) {
  if (inst == nullptr) return FAIL;
  delete inst;
  return SUCCESS;
}

// Test service whose Invoke fails without writing anything.
#include <vela/common/WrapperClassHandler.h>

#include "tests/engine/libs/InstanceExports.h"

namespace {
// Init and Fini report success, so Invoke is the one handler step that returns FAIL, and it
// ignores its message; the exports create and delete instances through the shared helpers.
class FailService : public WrapperClassHandler {
 public:
  int Invoke(IMessageData*) override { return FAIL; }
  void OnFault(IMessageData*) override {}
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
};
}  // namespace

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) { return NewInstance<FailService>(inst); }

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) { return DeleteInstance(inst); }

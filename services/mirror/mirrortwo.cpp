// The two exports of the mirrortwo library.
#include <new>

#include <vela/common/BasicHandler.h>

#include "services/mirror/MirrorTwoWrapper.h"

extern "C" {

VELA_EXPORT int GetClassInstance(BasicHandler** inst) {
  if (!inst) return FAIL;
  MirrorTwoWrapper* wrapper = nullptr;
  try {
    wrapper = new MirrorTwoWrapper;
  } catch (const std::bad_alloc&) {
    return FAIL;  // nothing may escape into the engine
  }
  wrapper->Init();
  *inst = wrapper;
  return SUCCESS;
}

VELA_EXPORT int DestroyInstance(BasicHandler* inst) {
  if (!inst) return FAIL;
  inst->Fini();
  delete inst;
  return SUCCESS;
}
}

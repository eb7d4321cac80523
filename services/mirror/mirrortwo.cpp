// The two exports of the mirrortwo library.
#include <new>

#include <vela/common/BasicHandler.h>

#include "services/mirror/MirrorTwoWrapper.h"

extern "C" {

VELA_EXPORT int GetClassInstance(BasicHandler** inst) {
  if (!inst) return FAIL;
  MirrorTwoWrapper* wrapper = new (std::nothrow) MirrorTwoWrapper;
  if (!wrapper) return FAIL;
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

// The two exports of the mirrorone library.
#include <new>

#include <vela/common/BasicHandler.h>

#include "services/mirror/MirrorOneWrapper.h"

extern "C" {

VELA_EXPORT int GetClassInstance(BasicHandler** inst) {
  if (!inst) return FAIL;
  MirrorOneWrapper* wrapper = new (std::nothrow) MirrorOneWrapper;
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

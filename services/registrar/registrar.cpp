// The two exports of the registrar library.
#include <new>

#include "services/registrar/RegistrarWrapper.h"

// Creates the registrar wrapper and destroys it again: Init runs before the pointer is handed out,
// Fini before the delete, and *inst is set only on success.
extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) {
  if (inst == nullptr) return FAIL;
  RegistrarWrapper* wrapper = new (std::nothrow) RegistrarWrapper();
  if (wrapper == nullptr) return FAIL;
  wrapper->Init();
  *inst = wrapper;
  return SUCCESS;
}

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) {
  if (inst == nullptr) return FAIL;
  inst->Fini();
  delete inst;
  return SUCCESS;
}

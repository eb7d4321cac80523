// The bodies of the two exports of a mirror library, for the wrapper it
// hands out.
#ifndef VELA_SERVICES_MIRROR_LIBRARYEXPORTS_H
#define VELA_SERVICES_MIRROR_LIBRARYEXPORTS_H

#include <new>

#include <vela/common/BasicHandler.h>

// A new, initialized Wrapper in *inst.
template <typename Wrapper>
int CreateWrapperInstance(BasicHandler** inst) {
  if (!inst) return FAIL;
  Wrapper* wrapper = nullptr;
  try {
    wrapper = new Wrapper;
  } catch (const std::bad_alloc&) {
    return FAIL;  // nothing may escape into the engine
  }
  wrapper->Init();
  *inst = wrapper;
  return SUCCESS;
}

inline int DestroyWrapperInstance(BasicHandler* inst) {
  if (!inst) return FAIL;
  inst->Fini();
  delete inst;
  return SUCCESS;
}

#endif

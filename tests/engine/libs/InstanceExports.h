// The plain bodies of a test library's two exports: a new instance, no Init;
// delete, no Fini. Libraries that show a faulty export write their own.
#ifndef VELA_TESTS_ENGINE_LIBS_INSTANCEEXPORTS_H
#define VELA_TESTS_ENGINE_LIBS_INSTANCEEXPORTS_H

#include <new>

#include <vela/common/BasicHandler.h>

template <typename Handler>
int NewInstance(BasicHandler** inst) {
  *inst = new (std::nothrow) Handler();
  return *inst ? SUCCESS : FAIL;
}

inline int DeleteInstance(BasicHandler* inst) {
  if (inst == nullptr) return FAIL;
  delete inst;
  return SUCCESS;
}

#endif

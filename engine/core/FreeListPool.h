// A thread-safe free list of reusable objects of one kind. Every object is
// readied by its Prepare member before it is handed out: a new one at once,
// a returned one when it comes back.
#ifndef VELA_CORE_FREELISTPOOL_H
#define VELA_CORE_FREELISTPOOL_H

#include <mutex>
#include <vector>

#include <vela/common/GDefine.h>

#include "engine/core/PoolLock.h"

template <typename T, int (T::*Prepare)()>
class FreeListPool {
 public:
  FreeListPool() = default;
  ~FreeListPool() {  // destroys the idle objects
    for (T* item : idle_) delete item;
  }
  FreeListPool(const FreeListPool&) = delete;
  FreeListPool& operator=(const FreeListPool&) = delete;

  // An idle object or a new, prepared one. 0, or -1 when preparing failed.
  int Get(T** out) {
    *out = nullptr;
    {
      std::lock_guard<PoolLock> hold(lock_);
      if (!idle_.empty()) {
        *out = idle_.back();
        idle_.pop_back();
        return SUCCESS;
      }
    }
    T* created = new T();
    if ((created->*Prepare)() != SUCCESS) {
      delete created;
      return FAIL;
    }
    *out = created;
    return SUCCESS;
  }

  // Prepares the object and keeps it; -1 (and destroyed) when preparing failed.
  int Put(T* item) {
    if (item == nullptr) return FAIL;
    if ((item->*Prepare)() != SUCCESS) {
      delete item;
      return FAIL;
    }
    std::lock_guard<PoolLock> hold(lock_);
    idle_.push_back(item);
    return SUCCESS;
  }

  int IdleCount() {
    std::lock_guard<PoolLock> hold(lock_);
    return static_cast<int>(idle_.size());
  }

 private:
  PoolLock lock_;
  std::vector<T*> idle_;
};

#endif

// Application scope: one instance per library, handed from request to
// request. A request that already holds the instance and asks again (the
// library stands in two of its flows) is given the same instance; any other
// request is told it is busy. Thread-safe.
#ifndef VELA_CORE_APPSCOPEPOOL_H
#define VELA_CORE_APPSCOPEPOOL_H

#include <map>

#include <vela/common/BasicHandler.h>

#include "engine/core/PoolLock.h"

class LibraryLoader;

class AppScopePool {
 public:
  explicit AppScopePool(LibraryLoader& loader);
  ~AppScopePool();  // hands every instance back to the loader
  AppScopePool(const AppScopePool&) = delete;
  AppScopePool& operator=(const AppScopePool&) = delete;

  // `requester` identifies the request (null never matches a holder).
  // 0 with *out set; APP_SCOPE_BUSY while another request holds it; or a
  // LibraryLoader::CreateInstance code. *out is null on failure.
  int GetInstance(BasicHandler** out, int libraryId, const void* requester);
  // Ends one hold of the instance; returns 0.
  int PutInstance(BasicHandler* instance, int libraryId);

 private:
  struct Slot {
    BasicHandler* instance = nullptr;
    const void* holder = nullptr;
    int holds = 0;
  };

  LibraryLoader& loader_;
  PoolLock lock_;
  std::map<int, Slot> slots_;
};

#endif

// Request scope: any number of instances per library, each used by one
// request at a time and reused by later requests. Thread-safe.
#ifndef VELA_CORE_REQUESTSCOPEPOOL_H
#define VELA_CORE_REQUESTSCOPEPOOL_H

#include <map>
#include <vector>

#include <vela/common/BasicHandler.h>

#include "engine/core/PoolLock.h"

class LibraryLoader;

class RequestScopePool {
 public:
  explicit RequestScopePool(LibraryLoader& loader);
  ~RequestScopePool();  // hands every idle instance back to the loader
  RequestScopePool(const RequestScopePool&) = delete;
  RequestScopePool& operator=(const RequestScopePool&) = delete;

  // An idle instance, or a new one. 0 or a CreateInstance code.
  int GetInstance(BasicHandler** out, int libraryId);
  // Keeps the instance idle, or destroys it when its library is retired.
  int PutInstance(BasicHandler* instance, int libraryId);
  // Destroys every idle instance of the library.
  void Purge(int libraryId);

  int IdleCount(int libraryId);

 private:
  LibraryLoader& loader_;
  PoolLock lock_;
  std::map<int, std::vector<BasicHandler*>> idle_;
};

#endif

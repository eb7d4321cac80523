// Free lists of request-scope instances, one per library.
#include "engine/core/RequestScopePool.h"

#include <mutex>

#include "engine/core/LibraryLoader.h"

RequestScopePool::RequestScopePool(LibraryLoader& loader) : loader_(loader) {}

RequestScopePool::~RequestScopePool() {
  for (auto& entry : idle_) {
    for (BasicHandler* instance : entry.second) loader_.ReleaseInstance(instance, entry.first);
  }
}

int RequestScopePool::GetInstance(BasicHandler** out, int libraryId) {
  *out = nullptr;
  {
    std::lock_guard<PoolLock> hold(lock_);
    std::vector<BasicHandler*>& idle = idle_[libraryId];
    if (!idle.empty()) {
      *out = idle.front();
      idle.erase(idle.begin());
      return SUCCESS;
    }
  }
  // Creating runs library code and needs no pool state.
  return loader_.CreateInstance(libraryId, out);
}

int RequestScopePool::PutInstance(BasicHandler* instance, int libraryId) {
  if (instance == nullptr) return SUCCESS;
  std::lock_guard<PoolLock> hold(lock_);
  idle_[libraryId].push_back(instance);
  return SUCCESS;
}

int RequestScopePool::IdleCount(int libraryId) {
  std::lock_guard<PoolLock> hold(lock_);
  auto found = idle_.find(libraryId);
  return found == idle_.end() ? 0 : static_cast<int>(found->second.size());
}

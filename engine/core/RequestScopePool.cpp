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
      *out = idle.back();  // the most recently used: its memory is the warmest
      idle.pop_back();
      return SUCCESS;
    }
  }
  // Creating runs library code and needs no pool state.
  return loader_.CreateInstance(libraryId, out);
}

int RequestScopePool::PutInstance(BasicHandler* instance, int libraryId) {
  if (instance == nullptr) return SUCCESS;
  {
    // Checked under the pool's lock: a purge that follows the retirement
    // then finds every instance kept before it.
    std::lock_guard<PoolLock> hold(lock_);
    if (!loader_.IsRetired(libraryId)) {
      idle_[libraryId].push_back(instance);
      return SUCCESS;
    }
  }
  loader_.ReleaseInstance(instance, libraryId);
  return SUCCESS;
}

void RequestScopePool::Purge(int libraryId) {
  std::vector<BasicHandler*> idle;
  {
    std::lock_guard<PoolLock> hold(lock_);
    auto found = idle_.find(libraryId);
    if (found == idle_.end()) return;
    idle.swap(found->second);
    idle_.erase(found);
  }
  for (BasicHandler* instance : idle) loader_.ReleaseInstance(instance, libraryId);
}

int RequestScopePool::IdleCount(int libraryId) {
  std::lock_guard<PoolLock> hold(lock_);
  auto found = idle_.find(libraryId);
  return found == idle_.end() ? 0 : static_cast<int>(found->second.size());
}

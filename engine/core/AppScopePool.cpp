// One shared instance per library, lent to one request at a time.
#include "engine/core/AppScopePool.h"

#include <mutex>

#include "engine/core/LibraryLoader.h"
#include "engine/core/ScopeCodes.h"

AppScopePool::AppScopePool(LibraryLoader& loader) : loader_(loader) {}

AppScopePool::~AppScopePool() {
  for (auto& entry : slots_) {
    if (entry.second.instance != nullptr) loader_.ReleaseInstance(entry.second.instance, entry.first);
  }
}

int AppScopePool::GetInstance(BasicHandler** out, int libraryId, const void* requester) {
  std::lock_guard<std::mutex> hold(lock_);
  return TakeLocked(out, libraryId, requester);
}

int AppScopePool::WaitInstance(BasicHandler** out, int libraryId, const void* requester,
                               std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    int result = TakeLocked(out, libraryId, requester);
    if (result != APP_SCOPE_BUSY) return result;
    if (returned_.wait_until(hold, deadline) == std::cv_status::timeout) {
      return TakeLocked(out, libraryId, requester);
    }
  }
}

int AppScopePool::TakeLocked(BasicHandler** out, int libraryId, const void* requester) {
  *out = nullptr;
  auto found = slots_.find(libraryId);
  if (found == slots_.end() || found->second.instance == nullptr) {
    BasicHandler* created = nullptr;
    int result = loader_.CreateInstance(libraryId, &created);
    if (result != SUCCESS) return result;
    Slot& slot = slots_[libraryId];
    slot.instance = created;
    slot.holder = requester;
    slot.holds = 1;
    *out = created;
    return SUCCESS;
  }
  Slot& slot = found->second;
  if (slot.holds > 0 && (requester == nullptr || slot.holder != requester)) return APP_SCOPE_BUSY;
  slot.holder = requester;
  ++slot.holds;
  *out = slot.instance;
  return SUCCESS;
}

int AppScopePool::PutInstance(BasicHandler* instance, int libraryId) {
  if (instance == nullptr) return SUCCESS;
  BasicHandler* surplus = nullptr;
  bool idle = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = slots_[libraryId];
    if (slot.instance == nullptr) {
      slot.instance = instance;
      slot.holds = 0;
      slot.holder = nullptr;
      idle = true;
    } else if (slot.instance == instance) {
      if (slot.holds > 0 && --slot.holds == 0) {
        slot.holder = nullptr;
        idle = true;
      }
    } else {
      surplus = instance;  // the library already has its one instance
    }
    if (idle && loader_.IsRetired(libraryId)) {
      // The next request creates a fresh instance, if one ever comes.
      surplus = slot.instance;
      slots_.erase(libraryId);
    }
  }
  if (idle) returned_.notify_all();
  if (surplus != nullptr) loader_.ReleaseInstance(surplus, libraryId);
  return SUCCESS;
}

void AppScopePool::Purge(int libraryId) {
  BasicHandler* idle = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = slots_.find(libraryId);
    if (found == slots_.end() || found->second.instance == nullptr || found->second.holds > 0) return;
    idle = found->second.instance;
    slots_.erase(found);
  }
  loader_.ReleaseInstance(idle, libraryId);
}

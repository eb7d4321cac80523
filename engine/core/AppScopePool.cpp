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
  std::unique_lock<std::mutex> hold(lock_);
  return TakeLocked(hold, out, libraryId, requester);
}

int AppScopePool::WaitInstance(BasicHandler** out, int libraryId, const void* requester,
                               std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    int result = TakeLocked(hold, out, libraryId, requester);
    if (result != APP_SCOPE_BUSY) return result;
    if (returned_.wait_until(hold, deadline) == std::cv_status::timeout) {
      return TakeLocked(hold, out, libraryId, requester);
    }
  }
}

int AppScopePool::TakeLocked(std::unique_lock<std::mutex>& hold, BasicHandler** out, int libraryId,
                             const void* requester) {
  *out = nullptr;
  Slot& slot = slots_[libraryId];  // map nodes stay put while the lock is let go
  if (slot.instance == nullptr && !slot.creating) {
    // The slot counts as held while its instance is made, so that the
    // library's code runs without the lock and only once.
    slot.creating = true;
    slot.holder = requester;
    hold.unlock();
    BasicHandler* created = nullptr;
    int result = loader_.CreateInstance(libraryId, &created);
    hold.lock();
    slot.creating = false;
    if (result != SUCCESS) {
      slot.holder = nullptr;
      returned_.notify_all();  // a waiter may try to create it in turn
      return result;
    }
    slot.instance = created;
    slot.holds = 1;
    *out = created;
    return SUCCESS;
  }
  if (slot.creating || (slot.holds > 0 && (requester == nullptr || slot.holder != requester))) {
    return APP_SCOPE_BUSY;
  }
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
    if (slot.instance == nullptr && !slot.creating) {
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

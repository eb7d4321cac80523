// Per-session free lists of session-scope instances.
#include "engine/core/SessionScopePool.h"

#include <mutex>

#include "engine/core/LibraryLoader.h"
#include "engine/core/ScopeCodes.h"

namespace {
// Key of the list that GetInstance falls back on. An instance put back under this key can go to
// whichever session asks next, so it must carry no session state.
const VelaString kSpareSession = SPARE_SESSION_KEY;
}

SessionScopePool::SessionScopePool(LibraryLoader& loader) : loader_(loader) {}

// Takes no lock, so no other thread may still use the pool, and the loader must outlive it.
// Instances that are lent out are in no list and are not released here.
SessionScopePool::~SessionScopePool() {
  for (auto& library : libraries_) {
    for (auto& session : library.second) {
      for (BasicHandler* instance : session.second) loader_.ReleaseInstance(instance, library.first);
    }
  }
}

// Call with lock_ held. The oldest entry leaves first: after A and then B are put back, A is
// handed out. An emptied list counts the same as a missing one.
bool SessionScopePool::TakeFirst(SessionLists& lists, const VelaString& session, BasicHandler** out) {
  auto found = lists.find(session);
  if (found == lists.end() || found->second.empty()) return false;
  *out = found->second.front();
  found->second.erase(found->second.begin());
  return true;
}

int SessionScopePool::GetInstance(BasicHandler** out, int libraryId, const VelaString& session) {
  *out = nullptr;
  {
    std::lock_guard<PoolLock> hold(lock_);
    auto found = libraries_.find(libraryId);
    if (found != libraries_.end()) {
      // The session's own list is tried before the spare one, so a returning session gets back an
      // instance that was kept for it.
      if (TakeFirst(found->second, session, out)) return SUCCESS;
      if (TakeFirst(found->second, kSpareSession, out)) return SUCCESS;
    }
  }
  // Creating runs library code and needs no pool state; other sessions
  // need not wait for it.
  int result = loader_.CreateInstance(libraryId, out);
  if (result == SUCCESS) {
    std::lock_guard<PoolLock> hold(lock_);
    libraries_[libraryId];
  }
  return result;
}

int SessionScopePool::PutInstance(BasicHandler* instance, int libraryId, const VelaString& session) {
  if (instance == nullptr) return SUCCESS;
  {
    std::lock_guard<PoolLock> hold(lock_);
    // Asked under the same lock that Purge takes. If the library is marked retired before Purge
    // runs, an instance is either stored in time for Purge to collect it or released below, and
    // none stays behind.
    if (!loader_.IsRetired(libraryId)) {
      libraries_[libraryId][session].push_back(instance);
      return SUCCESS;
    }
  }
  loader_.ReleaseInstance(instance, libraryId);
  return SUCCESS;
}

void SessionScopePool::Purge(int libraryId) {
  SessionLists lists;
  {
    std::lock_guard<PoolLock> hold(lock_);
    auto found = libraries_.find(libraryId);
    if (found == libraries_.end()) return;
    // The lists move to a local, so the instances are released after the lock is dropped and other
    // sessions do not wait for it.
    lists.swap(found->second);
    libraries_.erase(found);
  }
  for (auto& session : lists)
    for (BasicHandler* instance : session.second) loader_.ReleaseInstance(instance, libraryId);
}

// Spare instances are not counted for a session: GetInstance can still reuse one when this returns
// 0.
int SessionScopePool::IdleCount(int libraryId, const VelaString& session) {
  std::lock_guard<PoolLock> hold(lock_);
  auto library = libraries_.find(libraryId);
  if (library == libraries_.end()) return 0;
  auto found = library->second.find(session);
  return found == library->second.end() ? 0 : static_cast<int>(found->second.size());
}

// Application scope: one instance per library, handed from request to
// request. A request that already holds the instance and asks again (the
// library stands in two of its flows) is given the same instance; any other
// request is told it is busy, or waits for it. Thread-safe; waiters sleep on
// a condition variable rather than spin, as an instance may be held for as
// long as a service call lasts.
#ifndef VELA_CORE_APPSCOPEPOOL_H
#define VELA_CORE_APPSCOPEPOOL_H

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include <vela/common/BasicHandler.h>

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
  // Like GetInstance, but while another request holds the instance waits
  // for it until `deadline` (APP_SCOPE_BUSY after that).
  int WaitInstance(BasicHandler** out, int libraryId, const void* requester,
                   std::chrono::steady_clock::time_point deadline);
  // Ends one hold of the instance; returns 0. The last hold of an instance
  // whose library is retired destroys it.
  int PutInstance(BasicHandler* instance, int libraryId);
  // Destroys the library's instance if no request holds it.
  void Purge(int libraryId);

 private:
  struct Slot {
    BasicHandler* instance = nullptr;
    const void* holder = nullptr;
    int holds = 0;
    bool creating = false;  // a request is making the instance
  };

  // Caller holds `hold`; it is let go while a new instance is made.
  int TakeLocked(std::unique_lock<std::mutex>& hold, BasicHandler** out, int libraryId,
                 const void* requester);

  LibraryLoader& loader_;
  std::mutex lock_;
  std::condition_variable returned_;
  std::map<int, Slot> slots_;
};

#endif

// Session scope: instances kept per session key; the spare key holds
// instances bound to no session, which a new session may take. Thread-safe.
#ifndef VELA_CORE_SESSIONSCOPEPOOL_H
#define VELA_CORE_SESSIONSCOPEPOOL_H

#include <map>
#include <vector>

#include <vela/common/BasicHandler.h>

#include "engine/core/PoolLock.h"

class LibraryLoader;

class SessionScopePool {
 public:
  explicit SessionScopePool(LibraryLoader& loader);
  ~SessionScopePool();  // hands every idle instance back to the loader
  SessionScopePool(const SessionScopePool&) = delete;
  SessionScopePool& operator=(const SessionScopePool&) = delete;

  // The session's idle instance, else a spare one, else a new one.
  // 0 or a CreateInstance code.
  int GetInstance(BasicHandler** out, int libraryId, const VelaString& session);
  // Keeps the instance for the session, or destroys it when its library
  // is retired.
  int PutInstance(BasicHandler* instance, int libraryId, const VelaString& session);
  // Destroys every idle instance of the library, of every session.
  void Purge(int libraryId);

  int IdleCount(int libraryId, const VelaString& session);

 private:
  typedef std::map<VelaString, std::vector<BasicHandler*>> SessionLists;

  static bool TakeFirst(SessionLists& lists, const VelaString& session, BasicHandler** out);

  LibraryLoader& loader_;
  PoolLock lock_;
  std::map<int, SessionLists> libraries_;
};

#endif

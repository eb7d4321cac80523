// Loads service and handler libraries on first use, keyed by library id, and
// creates and destroys instances through their two exports. Each library is
// loaded from a private copy of its file, so a file replaced or overwritten
// later changes nothing in memory. Libraries stay loaded until the loader
// itself is destroyed. Thread-safe; library code (loading, GetClassInstance,
// Init, Fini, DestroyInstance) runs without the loader's lock, so a slow or
// re-entrant library never stalls other threads.
#ifndef VELA_CORE_LIBRARYLOADER_H
#define VELA_CORE_LIBRARYLOADER_H

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <vela/common/BasicHandler.h>

#include "engine/core/PoolLock.h"

// Result codes of CreateInstance and ReleaseInstance.
enum LibraryLoaderResult {
  LOADER_INIT_FAILED = 1,      // Init of the new instance failed
  LOADER_NO_INSTANCE = 2,      // GetClassInstance set no instance
  LOADER_NOT_LOADABLE = 3,     // cannot load, or an export is missing
  LOADER_NO_PATH = 4,          // the deployment knows no path for the id
  LOADER_UNKNOWN_LIBRARY = 5   // ReleaseInstance for a library never loaded
};

class LibraryLoader {
 public:
  // Tells the path of a library id; false when there is none.
  typedef std::function<bool(int libraryId, std::string* path)> PathSource;

  explicit LibraryLoader(PathSource paths);
  ~LibraryLoader();
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  // 0 with *out set, or a LibraryLoaderResult with *out null.
  int CreateInstance(int libraryId, BasicHandler** out);
  // 0 once the library's DestroyInstance had the instance; 5 for an unknown id.
  int ReleaseInstance(BasicHandler* instance, int libraryId);

  // Libraries the deployment stopped naming (`unused`) are retired: the
  // pools destroy instances handed back for them instead of keeping them
  // idle. Those it names (`used`) are in service again.
  void SetRetired(const std::set<int>& unused, const std::set<int>& used);
  bool IsRetired(int libraryId);

  // Observation for tests and diagnostics.
  int LoadCount();                   // successful loads so far
  int InstanceCount(int libraryId);  // live instances made through the library
  std::string LastError();           // the platform's text of the last load failure
  void* Handle(int libraryId);       // the loaded copy's handle, or null

 private:
  struct Library {
    std::string path;
    void* handle = nullptr;
    VELA_GET_CLASS_INSTANCE_FUNCT create = nullptr;
    VELA_DESTROY_INSTANCE_FUNCT destroy = nullptr;
    int instances = 0;
  };

  // The record of a loaded library, loading it first when needed.
  int Load(int libraryId, Library** out);
  Library* Find(int libraryId);  // caller holds lock_

  PathSource paths_;
  PoolLock lock_;
  std::map<int, Library> libraries_;
  int loads_ = 0;
  std::string lastError_;
  std::mutex retiredLock_;
  std::set<int> retired_;
  const uint64_t firstVersion_;           // the version of the loader's first, empty set
  std::atomic<uint64_t> retiredVersion_;  // changes with every SetRetired that retires or revives
  bool everRetired_ = false;  // guarded by retiredLock_
};

#endif

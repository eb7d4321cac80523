// Library loading and instance creation through the library's own exports.
#include "engine/core/LibraryLoader.h"

#include <mutex>
#include <utility>

#include "engine/core/PrivateLibraryCopy.h"
#include "engine/log/Diagnostics.h"
#include "platform/SharedLibrary.h"

LibraryLoader::~LibraryLoader() {
  std::string ignored;
  for (auto& entry : libraries_) {
    UnloadSharedLibrary(entry.second.handle, &ignored);
  }
}

LibraryLoader::Library* LibraryLoader::Find(int libraryId) {
  auto found = libraries_.find(libraryId);
  return found == libraries_.end() ? nullptr : &found->second;
}

int LibraryLoader::Load(int libraryId, Library** out) {
  {
    std::lock_guard<PoolLock> hold(lock_);
    if ((*out = Find(libraryId)) != nullptr) return SUCCESS;
  }
  std::string path;
  if (!paths_ || !paths_(libraryId, &path) || path.empty()) return LOADER_NO_PATH;

  // dlopen runs the library's constructors: never under the lock. Two
  // threads may race to load the same library; the loser's handle (the
  // same library, counted twice by the platform) is closed again.
  std::string error;
  void* handle = LoadPrivateLibraryCopy(path, &error);
  if (handle == nullptr) {
    {
      std::lock_guard<PoolLock> hold(lock_);
      lastError_ = error;
    }
    ReportProblem(path, "cannot load the library: " + error);
    return LOADER_NOT_LOADABLE;
  }
  void* create = ResolveSharedSymbol(handle, VELA_GET_CLASS_INSTANCE_NAME, &error);
  void* destroy = create ? ResolveSharedSymbol(handle, VELA_DESTROY_INSTANCE_NAME, &error) : nullptr;
  if (create == nullptr || destroy == nullptr) {
    {
      std::lock_guard<PoolLock> hold(lock_);
      lastError_ = error;
    }
    ReportProblem(path, "not a service or handler library: " + error);
    std::string ignored;
    UnloadSharedLibrary(handle, &ignored);
    return LOADER_NOT_LOADABLE;
  }
  bool lost = false;
  {
    std::lock_guard<PoolLock> hold(lock_);
    if ((*out = Find(libraryId)) != nullptr) {
      lost = true;
    } else {
      Library& library = libraries_[libraryId];
      library.path = path;
      library.handle = handle;
      library.create = reinterpret_cast<VELA_GET_CLASS_INSTANCE_FUNCT>(create);
      library.destroy = reinterpret_cast<VELA_DESTROY_INSTANCE_FUNCT>(destroy);
      ++loads_;
      *out = &library;
    }
  }
  if (lost) {
    std::string ignored;
    UnloadSharedLibrary(handle, &ignored);
  }
  return SUCCESS;
}

int LibraryLoader::CreateInstance(int libraryId, BasicHandler** out) {
  *out = nullptr;
  Library* library = nullptr;
  int loaded = Load(libraryId, &library);
  if (loaded != SUCCESS) return loaded;

  // Records are never removed while the loader lives and their exports
  // never change, so library code runs here without the lock. Library code
  // is foreign: an exception escaping it counts as a failure.
  BasicHandler* instance = nullptr;
  try {
    library->create(&instance);  // the status is not trusted; the pointer is
  } catch (...) {
    instance = nullptr;
  }
  if (instance == nullptr) {
    ReportProblem(library->path, "GetClassInstance made no instance");
    return LOADER_NO_INSTANCE;
  }
  int initialized = FAIL;
  try {
    initialized = instance->Init();
  } catch (...) {
  }
  if (initialized != SUCCESS) {
    try {
      instance->Fini();
      delete instance;  // the library's own deleting destructor
    } catch (...) {
    }
    ReportProblem(library->path, "the instance's Init failed");
    return LOADER_INIT_FAILED;
  }
  std::lock_guard<PoolLock> hold(lock_);
  ++library->instances;
  *out = instance;
  return SUCCESS;
}

int LibraryLoader::ReleaseInstance(BasicHandler* instance, int libraryId) {
  VELA_DESTROY_INSTANCE_FUNCT destroy = nullptr;
  {
    std::lock_guard<PoolLock> hold(lock_);
    Library* library = Find(libraryId);
    if (library == nullptr) return LOADER_UNKNOWN_LIBRARY;
    --library->instances;
    destroy = library->destroy;
  }
  destroy(instance);
  return SUCCESS;
}

namespace {

// Every version of every loader's retired set has its own number, so a
// copy is never taken for another loader's (one made at the same address).
std::atomic<uint64_t> g_retiredVersions{0};

// The retired set a thread read last, with the loader and version it came
// from: asked whenever an instance is handed back, the set changes only
// with a deployment.
struct RetiredCopy {
  const LibraryLoader* loader = nullptr;
  uint64_t version = 0;
  std::set<int> retired;
};

thread_local RetiredCopy t_retired;

}  // namespace

LibraryLoader::LibraryLoader(PathSource paths)
    : paths_(std::move(paths)), firstVersion_(g_retiredVersions.fetch_add(1) + 1), retiredVersion_(firstVersion_) {}

void LibraryLoader::SetRetired(const std::set<int>& unused, const std::set<int>& used) {
  std::lock_guard<std::mutex> hold(retiredLock_);
  for (int id : used) retired_.erase(id);
  for (int id : unused) retired_.insert(id);
  // A set that has been empty throughout needs no version: the readers'
  // answer stays "no".
  if (retired_.empty() && !everRetired_) return;
  everRetired_ = true;
  retiredVersion_.store(g_retiredVersions.fetch_add(1) + 1, std::memory_order_release);
}

bool LibraryLoader::IsRetired(int libraryId) {
  // A deployment retires libraries before it purges the pools, and the pools
  // ask under their lock: a version read after a purge is never older than
  // the retirement it followed.
  const uint64_t version = retiredVersion_.load(std::memory_order_acquire);
  if (version == firstVersion_) return false;  // nothing was ever retired
  if (t_retired.loader != this || t_retired.version != version) {
    std::lock_guard<std::mutex> hold(retiredLock_);
    t_retired.loader = this;
    t_retired.version = retiredVersion_.load(std::memory_order_relaxed);
    t_retired.retired = retired_;
  }
  return t_retired.retired.count(libraryId) != 0;
}

int LibraryLoader::LoadCount() {
  std::lock_guard<PoolLock> hold(lock_);
  return loads_;
}

int LibraryLoader::InstanceCount(int libraryId) {
  std::lock_guard<PoolLock> hold(lock_);
  auto found = libraries_.find(libraryId);
  return found == libraries_.end() ? 0 : found->second.instances;
}

void* LibraryLoader::Handle(int libraryId) {
  std::lock_guard<PoolLock> hold(lock_);
  auto found = libraries_.find(libraryId);
  return found == libraries_.end() ? nullptr : found->second.handle;
}

std::string LibraryLoader::LastError() {
  std::lock_guard<PoolLock> hold(lock_);
  return lastError_;
}

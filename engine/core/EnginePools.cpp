// Creation and access of the process-wide pools.
#include "engine/core/EnginePools.h"

#include <mutex>
#include <new>

#include "engine/core/AppScopePool.h"
#include "engine/core/CallerAuthenticator.h"
#include "engine/core/DeSerializerPool.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/HandlerPool.h"
#include "engine/core/LibraryLoader.h"
#include "engine/core/RequestScopePool.h"
#include "engine/core/SerializerPool.h"
#include "engine/core/SessionScopePool.h"
#include "engine/deploy/DeploymentConfig.h"

namespace {

LibraryLoader* g_loader = nullptr;
AppScopePool* g_application = nullptr;
RequestScopePool* g_request = nullptr;
SessionScopePool* g_session = nullptr;
DeSerializerPool* g_deserializers = nullptr;
SerializerPool* g_serializers = nullptr;
HandlerPool* g_handlers = nullptr;
CallerAuthenticator* g_authenticator = nullptr;
// Separate from the flag in CreateEngineGlobals, whose initializer calls GetCallerAuthenticator
// while its own flag is still in progress.
std::once_flag g_authenticatorOnce;

// The loader's path source. It asks the deployment at each load, so a library deployed later is
// found without rebuilding the loader; false makes the load end with LOADER_NO_PATH.
bool DeployedLibraryPath(int libraryId, std::string* path) {
  const DeploymentConfig* deployment = GetDeploymentConfig();
  return deployment != nullptr && deployment->CopyLibraryPath(libraryId, path);
}

}  // namespace

// Takes no lock: CreateEngineGlobals runs it inside its call_once. Each test skips what exists, so
// a repeated call would add just the objects whose allocation failed before.
void CreateEnginePools() {
  if (!g_loader) g_loader = new (std::nothrow) LibraryLoader(DeployedLibraryPath);
  // The scope pools keep to this loader by reference, so without it nothing further is created,
  // not even the serializer pools.
  if (!g_loader) return;
  if (!g_application) g_application = new (std::nothrow) AppScopePool(*g_loader);
  if (!g_request) g_request = new (std::nothrow) RequestScopePool(*g_loader);
  if (!g_session) g_session = new (std::nothrow) SessionScopePool(*g_loader);
  if (!g_deserializers) g_deserializers = new (std::nothrow) DeSerializerPool();
  if (!g_serializers) g_serializers = new (std::nothrow) SerializerPool();
  // HandlerPool stores references to all three scope pools and cannot be built while one is null.
  if (!g_handlers && g_application && g_request && g_session) {
    g_handlers = new (std::nothrow) HandlerPool(*g_application, *g_session, *g_request);
  }
}

void RetireLibraries(LibraryLoader& loader, AppScopePool& application, RequestScopePool& request,
                     SessionScopePool& session, const std::set<int>& unused, const std::set<int>& used) {
  // Retire first, purge second. In the opposite order an instance handed back between the two
  // steps would still find its library in service, and could go idle after the purge had passed.
  loader.SetRetired(unused, used);
  for (int id : unused) {
    application.Purge(id);
    request.Purge(id);
    session.Purge(id);
  }
}

void RetireUnusedLibraries(const std::set<int>& unused, const std::set<int>& used) {
  // Before the pools exist there are no idle instances to destroy, so the call does nothing.
  if (g_loader && g_application && g_request && g_session)
    RetireLibraries(*g_loader, *g_application, *g_request, *g_session, unused, used);
}

LibraryLoader* GetLibraryLoader() { return g_loader; }
AppScopePool* GetAppScopePool() { return g_application; }
RequestScopePool* GetRequestScopePool() { return g_request; }
SessionScopePool* GetSessionScopePool() { return g_session; }
DeSerializerPool* GetDeSerializerPool() { return g_deserializers; }
SerializerPool* GetSerializerPool() { return g_serializers; }
HandlerPool* GetHandlerPool() { return g_handlers; }

CallerAuthenticator* GetCallerAuthenticator() {
  // The first call fixes the users file name for the life of the process, so the configuration
  // must exist by then. Threads arriving meanwhile wait until the object is made; a failed
  // allocation leaves null for good.
  std::call_once(g_authenticatorOnce, [] {
    const EngineConfig* config = GetEngineConfig();
    g_authenticator = new (std::nothrow) CallerAuthenticator(config ? config->GetUsersFile() : VelaString());
  });
  return g_authenticator;
}

// The process-wide library loader, scope pools, handler pool, serializer
// and deserializer pools and caller authenticator. Created once at engine
// start (CreateEnginePools, called by CreateEngineGlobals) and never torn
// down while the process serves requests. Accessors give null before that.
#ifndef VELA_CORE_ENGINEPOOLS_H
#define VELA_CORE_ENGINEPOOLS_H

#include <set>

class LibraryLoader;
class AppScopePool;
class RequestScopePool;
class SessionScopePool;
class DeSerializerPool;
class SerializerPool;
class HandlerPool;
class CallerAuthenticator;

// Creates whatever does not exist yet, in this order: loader, application,
// request and session scope pools, deserializer pool, serializer pool,
// handler pool. The loader finds library paths in the process-wide
// deployment at the time of each load.
void CreateEnginePools();

LibraryLoader* GetLibraryLoader();
AppScopePool* GetAppScopePool();
RequestScopePool* GetRequestScopePool();
SessionScopePool* GetSessionScopePool();
DeSerializerPool* GetDeSerializerPool();
SerializerPool* GetSerializerPool();
HandlerPool* GetHandlerPool();
// Retires the libraries a new deployment state no longer names and
// destroys their idle instances in every scope pool; those it names are in
// service again.
void RetireLibraries(LibraryLoader& loader, AppScopePool& application, RequestScopePool& request,
                     SessionScopePool& session, const std::set<int>& unused, const std::set<int>& used);
// The same for the process-wide loader and pools.
void RetireUnusedLibraries(const std::set<int>& unused, const std::set<int>& used);
// Made on first use from the users file the engine configuration names.
CallerAuthenticator* GetCallerAuthenticator();

#endif

// Builds the handler chains a deployment's flows name and hands out service
// wrappers, taking instances from the scope pools; idle chains are recycled.
// Thread-safe.
//
// Every getter takes the request's session key and `requester`, an identity
// of the calling request: an application-scope library that stands in more
// than one flow of a request is then lent to that request again instead of
// being waited for. Chains are built without holding the pool's own lock,
// so a request waiting for a busy application-scope instance never stops
// the request that holds it from building its other chains.
#ifndef VELA_CORE_HANDLERPOOL_H
#define VELA_CORE_HANDLERPOOL_H

#include <chrono>
#include <vector>

#include <vela/common/BasicHandler.h>

#include "engine/core/HandlerChain.h"
#include "engine/core/PoolLock.h"
#include "engine/deploy/HandlerEntry.h"

class AppScopePool;
class SessionScopePool;
class RequestScopePool;
class ServiceEntry;

class HandlerPool {
 public:
  HandlerPool(AppScopePool& application, SessionScopePool& session, RequestScopePool& request);
  ~HandlerPool();  // destroys the idle chains
  HandlerPool(const HandlerPool&) = delete;
  HandlerPool& operator=(const HandlerPool&) = delete;

  // A chain of the flow's handlers, in order. A null flow gives a null chain
  // and 0. Otherwise 0, a scope pool's code, -1 for an unknown scope, 8 for
  // an entry whose instance is not a plain handler, or 6 when an
  // application-scope instance stayed busy past the wait limit; on failure
  // every instance taken is handed back and *out is null.
  int GetChain(HandlerChain** out, const HandlerList* flow, const VelaString& session,
               const void* requester);
  // Hands every handler back (session-scope ones to `session`) and the
  // chain to the free list. Null is ignored. Returns 0.
  int ReturnChain(HandlerChain* chain, const VelaString& session);

  // The service's wrapper instance, with Init called on it. 0, a scope
  // dispatch code, or the result of a failed Init.
  int GetWebService(BasicHandler** out, const VelaString& session, const ServiceEntry* service,
                    const void* requester);
  int ReturnWebService(const VelaString& session, BasicHandler* wrapper, const ServiceEntry* service);

  // Instance of a library by scope code; for application scope this waits
  // while another request holds the instance, up to the wait limit.
  int GetScoped(BasicHandler** out, int scope, int libraryId, const VelaString& session,
                const void* requester);
  void PutScoped(BasicHandler* instance, int scope, int libraryId, const VelaString& session);

  // How long a request waits for a busy application-scope instance before
  // its chain or wrapper fails; requests acquiring such instances in
  // opposite orders end in a fault instead of a hang.
  void SetApplicationWaitLimit(std::chrono::milliseconds limit) { appWaitLimit_ = limit; }

  int IdleChainCount();

 private:
  HandlerChain* TakeChain();
  void StoreChain(HandlerChain* chain);

  AppScopePool& application_;
  SessionScopePool& session_;
  RequestScopePool& request_;
  std::chrono::milliseconds appWaitLimit_{30000};
  PoolLock lock_;
  std::vector<HandlerChain*> idle_;
};

#endif

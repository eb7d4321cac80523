// Chain building from deployment flows, wrapper checkout, scope dispatch.
#include "engine/core/HandlerPool.h"

#include <mutex>

#include <vela/common/PlainHandler.h>

#include "engine/core/AppScopePool.h"
#include "engine/core/EnginePools.h"
#include "engine/core/RequestScopePool.h"
#include "engine/core/ScopeCodes.h"
#include "engine/core/SessionScopePool.h"
#include "engine/deploy/ServiceEntry.h"

namespace {

// The key under which GetChain, when it fails, hands back session-scope instances, in place of the
// request's own key.
const VelaString kSpareSession = SPARE_SESSION_KEY;

// Idle chains of the process-wide pool, kept by the thread that used them
// last: its next request takes and gives back its chains without the pool's
// lock. An idle chain holds no instance, so these are plain objects that go
// with the thread.
struct ThreadChains {
  std::vector<HandlerChain*> idle;
  ~ThreadChains() {
    for (HandlerChain* chain : idle) delete chain;
  }
};

// Shared by every HandlerPool used on this thread, which is why TakeChain and StoreChain first
// check that they run on the process-wide pool.
thread_local ThreadChains t_chains;
// Global, transport and service chains, each for request and response: 3 x 2 = 6.
const size_t kThreadChains = 6;  // every flow of one request

}  // namespace

HandlerPool::HandlerPool(AppScopePool& application, SessionScopePool& session, RequestScopePool& request)
    : application_(application), session_(session), request_(request) {}

HandlerPool::~HandlerPool() {
  // Deleting a chain leaves handlers alone, since chains just borrow them. Chains parked in a
  // thread's own list are deleted when that thread ends.
  for (HandlerChain* chain : idle_) delete chain;
}

int HandlerPool::GetScoped(BasicHandler** out, int scope, int libraryId, const VelaString& session,
                           const void* requester) {
  *out = nullptr;
  switch (scope) {
    case SCOPE_APPLICATION:
      // The deadline is taken anew for each call, so the limit holds per instance and not per
      // chain: at 30 seconds, a flow with three busy application-scope entries may wait up to 90.
      return application_.WaitInstance(out, libraryId, requester, std::chrono::steady_clock::now() + appWaitLimit_);
    case SCOPE_SESSION:
      return session_.GetInstance(out, libraryId, session);
    case SCOPE_REQUEST:
      return request_.GetInstance(out, libraryId);
    default:
      return FAIL;
  }
}

void HandlerPool::PutScoped(BasicHandler* instance, int scope, int libraryId, const VelaString& session) {
  switch (scope) {
    case SCOPE_APPLICATION:
      application_.PutInstance(instance, libraryId);
      break;
    case SCOPE_SESSION:
      session_.PutInstance(instance, libraryId, session);
      break;
    case SCOPE_REQUEST:
      request_.PutInstance(instance, libraryId);
      break;
    default:
      break;
  }
}

HandlerChain* HandlerPool::TakeChain() {
  HandlerChain* chain = nullptr;
  // The chain stored last is taken first. Any other pool goes to its own locked list, so its
  // chains never mix with those of the process-wide one.
  if (this == GetHandlerPool() && !t_chains.idle.empty()) {
    chain = t_chains.idle.back();
    t_chains.idle.pop_back();
  } else {
    std::lock_guard<PoolLock> hold(lock_);
    if (!idle_.empty()) {
      chain = idle_.back();
      idle_.pop_back();
    }
  }
  if (chain == nullptr) return new HandlerChain();
  chain->Init();
  return chain;
}

void HandlerPool::StoreChain(HandlerChain* chain) {
  // A seventh idle chain on the same thread overflows into the shared list, where other threads
  // can pick it up.
  if (this == GetHandlerPool() && t_chains.idle.size() < kThreadChains) {
    t_chains.idle.push_back(chain);
    return;
  }
  std::lock_guard<PoolLock> hold(lock_);
  idle_.push_back(chain);
}

int HandlerPool::GetChain(HandlerChain** out, const HandlerList* flow, const VelaString& session,
                          const void* requester) {
  *out = nullptr;
  // Success with a null chain means there is nothing to run. An empty but non-null flow differs:
  // it yields a real chain without nodes, whose Invoke succeeds.
  if (flow == nullptr) return SUCCESS;
  HandlerChain* chain = TakeChain();
  int result = SUCCESS;
  for (const HandlerEntry* entry : *flow) {
    BasicHandler* instance = nullptr;
    result = GetScoped(&instance, entry->GetScope(), entry->GetLibraryId(), session, requester);
    // Nothing was lent for this entry, so it is not in the chain. If the third entry fails here,
    // the cleanup below hands back the first two.
    if (result != SUCCESS) break;
    // Added before the type check so the failure path below hands it back.
    chain->AddHandler(instance, entry->GetScope(), entry->GetLibraryId());
    // The cast below, and the one in ReturnChain, are valid because no chain leaves this method
    // with a handler of another type.
    if (instance->GetType() != PLAIN_HANDLER) {
      result = CHAIN_NOT_PLAIN_HANDLER;
      break;
    }
    static_cast<PlainHandler*>(instance)->SetOptionList(entry->GetParameters());
  }
  if (result != SUCCESS) {
    for (const HandlerChain::Node& node : chain->Nodes()) {
      PutScoped(node.handler, node.scope, node.libraryId, kSpareSession);
    }
    // Forget the handlers before the chain goes idle: once handed back, they may already serve
    // another request.
    chain->Fini();
    StoreChain(chain);
    return result;
  }
  *out = chain;
  return SUCCESS;
}

int HandlerPool::ReturnChain(HandlerChain* chain, const VelaString& session) {
  if (chain == nullptr) return SUCCESS;
  for (const HandlerChain::Node& node : chain->Nodes()) {
    // The options belong to the request's deployment state, which may be
    // released once the request ends; an idle handler keeps none.
    static_cast<PlainHandler*>(node.handler)->SetOptionList(nullptr);
    PutScoped(node.handler, node.scope, node.libraryId, session);
  }
  chain->Fini();
  StoreChain(chain);
  return SUCCESS;
}

int HandlerPool::GetWebService(BasicHandler** out, const VelaString& session, const ServiceEntry* service,
                               const void* requester) {
  *out = nullptr;
  BasicHandler* wrapper = nullptr;
  int result = GetScoped(&wrapper, service->GetScope(), service->GetLibraryId(), session, requester);
  if (result != SUCCESS) return result;
  try {
    // Runs at every checkout, on top of the Init the loader calls when it creates the instance.
    // Wrapper code is foreign, so an exception counts as a failed Init.
    result = wrapper->Init();
  } catch (...) {
    result = FAIL;
  }
  if (result != SUCCESS) {
    // An exception from Fini is swallowed so that PutScoped still runs; otherwise an
    // application-scope wrapper would stay lent and later requests would wait for it until their
    // limit. The wrapper goes back to its pool, and its next checkout calls Init again.
    try {
      wrapper->Fini();
    } catch (...) {
    }
    PutScoped(wrapper, service->GetScope(), service->GetLibraryId(), session);
    return result;
  }
  *out = wrapper;
  return SUCCESS;
}

int HandlerPool::ReturnWebService(const VelaString& session, BasicHandler* wrapper, const ServiceEntry* service) {
  // The scope and library id come from the service entry, so without one there is no pool to
  // choose. It must be the entry the wrapper was taken with.
  if (wrapper == nullptr || service == nullptr) return SUCCESS;
  PutScoped(wrapper, service->GetScope(), service->GetLibraryId(), session);
  return SUCCESS;
}

int HandlerPool::IdleChainCount() {
  // Counts the shared list alone. A thread that returns its first six chains to the process-wide
  // pool leaves this number unchanged.
  std::lock_guard<PoolLock> hold(lock_);
  return static_cast<int>(idle_.size());
}

// Deployed service entry: provider names, method checks and owned flows.
#include "engine/deploy/ServiceEntry.h"

// Extends a handler entry with a provider code, method and role lists, and two handler flows that
// it owns. AddHandler creates a flow on its first handler, and the destructor deletes what both
// flows hold.
ServiceEntry::ServiceEntry() : provider_(PROVIDER_OTHER) {}

ServiceEntry::~ServiceEntry() {
  for (const HandlerList* flow : {requestHandlers_.get(), responseHandlers_.get()}) {
    if (!flow) continue;
    // The lists hold raw pointers, so a handler added here must have no other owner.
    for (HandlerEntry* handler : *flow) delete handler;
  }
}

void ServiceEntry::SetProvider(const VelaString& provider) {
  if (provider == "C:RPC")
    provider_ = PROVIDER_C_RPC;
  else if (provider == "CPP:RPC")
    provider_ = PROVIDER_CPP_RPC;
  else if (provider == "C:DOCUMENT")
    provider_ = PROVIDER_C_DOCUMENT;
  else if (provider == "CPP:DOCUMENT")
    provider_ = PROVIDER_CPP_DOCUMENT;
  else if (provider == "COM")
    provider_ = PROVIDER_COM;
  else
    provider_ = PROVIDER_OTHER;
}

bool ServiceEntry::IsAllowedMethod(const VelaString& name) const {
  for (const VelaString& method : allowedMethods_)
    if (method == name) return true;
  return false;
}

int ServiceEntry::AddHandler(bool request, HandlerEntry* handler) {
  // A reference, so the reset below fills the member itself.
  std::unique_ptr<HandlerList>& flow = request ? requestHandlers_ : responseHandlers_;
  if (!flow) flow.reset(new HandlerList);
  flow->push_back(handler);
  return static_cast<int>(flow->size());
}

// One deployed service: its library, scope, callable methods, allowed roles
// and its own request and response handler flows.
#ifndef VELA_DEPLOY_SERVICEENTRY_H
#define VELA_DEPLOY_SERVICEENTRY_H

#include <list>
#include <memory>

#include "engine/deploy/HandlerEntry.h"

// Provider texts of the descriptor; recorded, not acted on.
enum {
  PROVIDER_OTHER = 0,
  PROVIDER_C_RPC = 1,
  PROVIDER_CPP_RPC = 2,
  PROVIDER_C_DOCUMENT = 3,
  PROVIDER_CPP_DOCUMENT = 4,
  PROVIDER_COM = 5
};

class ServiceEntry : public HandlerEntry {
 public:
  ServiceEntry();
  ~ServiceEntry() override;

  void SetProvider(const VelaString& provider);
  int GetProvider() const { return provider_; }

  void AddAllowedMethod(const VelaString& method) { allowedMethods_.push_back(method); }
  // True when `name` equals one of the allowed methods; never for an empty list.
  bool IsAllowedMethod(const VelaString& name) const;
  std::list<VelaString> GetAllowedMethods() const { return allowedMethods_; }

  void AddAllowedRole(const VelaString& role) { allowedRoles_.push_back(role); }
  const std::list<VelaString>& GetAllowedRoles() const { return allowedRoles_; }

  // Appends to the request (true) or response flow and takes ownership.
  // Returns the number of handlers in that flow afterwards.
  int AddHandler(bool request, HandlerEntry* handler);
  // The flows, or null while they hold no handler.
  const HandlerList* GetRequestHandlers() const { return requestHandlers_.get(); }
  const HandlerList* GetResponseHandlers() const { return responseHandlers_.get(); }

 private:
  int provider_;
  std::list<VelaString> allowedMethods_;
  std::unique_ptr<HandlerList> requestHandlers_;
  std::unique_ptr<HandlerList> responseHandlers_;
  std::list<VelaString> allowedRoles_;
};

#endif

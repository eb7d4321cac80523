// Deployed handler entry: defaults and scope names.
#include "engine/deploy/HandlerEntry.h"

// Holds one handler's declared settings, starting with library id 0 and request scope; scope text
// that is not recognized also falls back to request.
HandlerEntry::HandlerEntry()
    : libraryId_(0), scope_(SCOPE_REQUEST), description_("No description provided") {}

HandlerEntry::~HandlerEntry() = default;

void HandlerEntry::SetScope(const VelaString& scope) {
  if (scope == "application")
    scope_ = SCOPE_APPLICATION;
  else if (scope == "session")
    scope_ = SCOPE_SESSION;
  else
    scope_ = SCOPE_REQUEST;
}

void HandlerEntry::AddParameter(const VelaString& name, const VelaString& value) {
  // Created on first use, so a handler without parameters allocates no map.
  if (!parameters_) parameters_.reset(new ParameterMap);
  (*parameters_)[name] = value;
}

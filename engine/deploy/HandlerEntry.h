// One deployed handler as the descriptor declares it; also the base of a
// deployed service.
#ifndef VELA_DEPLOY_HANDLERENTRY_H
#define VELA_DEPLOY_HANDLERENTRY_H

#include <list>
#include <map>
#include <memory>

#include <vela/common/GDefine.h>

// Instance scopes: how the pools share instances of a library.
enum { SCOPE_APPLICATION = 1, SCOPE_SESSION = 2, SCOPE_REQUEST = 3 };

typedef std::map<VelaString, VelaString> ParameterMap;

class HandlerEntry {
 public:
  HandlerEntry();
  virtual ~HandlerEntry();
  HandlerEntry(const HandlerEntry&) = delete;
  HandlerEntry& operator=(const HandlerEntry&) = delete;

  void SetName(const VelaString& name) { name_ = name; }
  const VelaString& GetName() const { return name_; }

  // The library path as the descriptor writes it (possibly relative); the
  // loader asks the deployment for the resolved path by library id.
  void SetLibraryPath(const VelaString& path) { libraryPath_ = path; }
  const VelaString& GetLibraryPath() const { return libraryPath_; }

  void SetLibraryId(int id) { libraryId_ = id; }
  int GetLibraryId() const { return libraryId_; }

  // "application" -> 1, "session" -> 2, anything else -> 3 (exact match).
  void SetScope(const VelaString& scope);
  void SetScopeCode(int scope) { scope_ = scope; }
  int GetScope() const { return scope_; }

  void SetDescription(const VelaString& text) { description_ = text; }
  const VelaString& GetDescription() const { return description_; }

  // Parameters the reader does not interpret itself; a later value for the
  // same name replaces the earlier one.
  void AddParameter(const VelaString& name, const VelaString& value);
  // The parameter map, or null while no parameter was added.
  const ParameterMap* GetParameters() const { return parameters_.get(); }

 private:
  int libraryId_;
  int scope_;
  VelaString name_;
  VelaString libraryPath_;
  VelaString description_;
  std::unique_ptr<ParameterMap> parameters_;
};

typedef std::list<HandlerEntry*> HandlerList;

#endif

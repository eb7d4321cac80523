// The module libraries morvexd loaded, and their content handlers by name.
#ifndef MORVEX_MODULESET_H
#define MORVEX_MODULESET_H

#include <map>
#include <string>
#include <vector>

#include "platform/morvex/HostConfig.h"
#include "platform/morvex/Morvex.h"

class ModuleSet {
 public:
  ModuleSet() = default;
  ModuleSet(const ModuleSet&) = delete;
  ModuleSet& operator=(const ModuleSet&) = delete;

  // Loads every module and runs its initializer; false with `*error` at the
  // first library that cannot be loaded or carries no valid record.
  bool Load(const std::vector<HostConfig::Module>& modules, std::string* error);
  // Null when no module offers a handler of that name.
  MorvexContentHandler Find(const std::string& name) const;
  // Each module's child initializer on the calling thread, once per thread.
  void EnterThread() const;
  void Exit() const;

 private:
  std::vector<const MorvexModule*> modules_;
  std::map<std::string, MorvexContentHandler> handlers_;
};

#endif

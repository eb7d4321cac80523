// Loading module libraries and finding their content handlers.
#include "platform/morvex/ModuleSet.h"

#include <dlfcn.h>

// Loads the configured libraries in order, checks their module records and collects their handlers
// by name for Find. Load has to finish before requests are served, since Find and EnterThread read
// the collections without a lock. When it fails, the modules before the bad one stay loaded and
// initialized.
bool ModuleSet::Load(const std::vector<HostConfig::Module>& modules, std::string* error) {
  for (const HostConfig::Module& module : modules) {
    // Kept loaded until the process ends: handlers may run until then.
    void* library = dlopen(module.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* reason = dlerror();
      *error = module.path + ": " + (reason ? reason : "cannot be loaded");
      return false;
    }
    const MorvexModule* record = static_cast<const MorvexModule*>(dlsym(library, module.symbol.c_str()));
    if (record == nullptr) {
      *error = module.path + ": no module record " + module.symbol;
      return false;
    }
    // Checked before the other fields are used, because their layout depends on the version.
    if (record->magic != MORVEX_MODULE_MAGIC || record->version != MORVEX_INTERFACE_VERSION) {
      *error = module.path + ": " + module.symbol + " is not a module record of this host's version";
      return false;
    }
    if (record->initializer) record->initializer();
    // The handler list ends at an entry with a null name, and a module may have no list at all.
    for (const MorvexHandlerEntry* entry = record->handlers; entry && entry->name; ++entry) {
      if (entry->handler) handlers_.emplace(entry->name, entry->handler);
    }
    modules_.push_back(record);
  }
  return true;
}

MorvexContentHandler ModuleSet::Find(const std::string& name) const {
  auto found = handlers_.find(name);
  return found == handlers_.end() ? nullptr : found->second;
}

void ModuleSet::EnterThread() const {
  // The flag belongs to the thread, so childInit runs on a worker's first request and later calls
  // return at once.
  thread_local bool entered = false;
  if (entered) return;
  entered = true;
  for (const MorvexModule* module : modules_) {
    if (module->childInit) module->childInit();
  }
}

void ModuleSet::Exit() const {
  for (const MorvexModule* module : modules_) {
    if (module->childExit) module->childExit();
  }
}

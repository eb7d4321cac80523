// Copy-and-extend operations on a deployment state under construction.
#include "engine/deploy/DeploymentSnapshot.h"

#include <algorithm>

namespace {

// Copies the container but only the pointers in it. A null source stays null, so a table that was
// never filled remains distinguishable from an empty one.
template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
  return source ? std::unique_ptr<T>(new T(*source)) : std::unique_ptr<T>();
}

// Id 0 is left out, so an entry that carries it adds nothing to the set.
void AddIds(const HandlerList* flow, std::set<int>* ids) {
  if (!flow) return;
  for (const HandlerEntry* handler : *flow)
    if (handler->GetLibraryId() != 0) ids->insert(handler->GetLibraryId());
}

}  // namespace

int LibraryTable::IdFor(const VelaString& resolvedPath) {
  FileIdentity identity = FileIdentity::Of(resolvedPath);
  auto found = ids.find(resolvedPath);
  if (found != ids.end()) {
    // A reference, so that assigning to it below records the new file version in the table.
    FileIdentity& known = identities[resolvedPath];
    if (known == identity) return found->second;
    known = identity;
    int id = ++lastId;
    // Only the path's current id moves; the old id keeps its entry in `paths`. With lastId 4 and a
    // path numbered 2, a replaced file gives id 5, and Path(2) and Path(5) both return that path.
    found->second = id;
    paths[id] = resolvedPath;
    return id;
  }
  int id = ++lastId;
  ids[resolvedPath] = id;
  paths[id] = resolvedPath;
  identities[resolvedPath] = identity;
  return id;
}

// The pointer refers to text inside this table, so it is valid only while the table lives and that
// entry is unchanged.
const VelaChar* LibraryTable::Path(int id) const {
  auto found = paths.find(id);
  return found == paths.end() ? nullptr : found->second.c_str();
}

// The tables hold raw pointers, and the copied `owned` list is what keeps their targets alive once
// `base` is released.
DeploymentSnapshot::DeploymentSnapshot(const DeploymentSnapshot& base)
    : services(CopyOf(base.services)),
      globalRequest(CopyOf(base.globalRequest)),
      globalResponse(CopyOf(base.globalResponse)),
      transportRequest(CopyOf(base.transportRequest)),
      transportResponse(CopyOf(base.transportResponse)),
      libraries(base.libraries),
      descriptorPath(base.descriptorPath),
      owned(base.owned) {}

// `owned` starts empty because none of the base's entries is in the new tables, while the copied
// library table lets unchanged files keep their ids.
std::unique_ptr<DeploymentSnapshot> DeploymentSnapshot::Fresh(const DeploymentSnapshot& base) {
  std::unique_ptr<DeploymentSnapshot> fresh(new DeploymentSnapshot);
  fresh->libraries = base.libraries;
  fresh->descriptorPath = base.descriptorPath;
  return fresh;
}

// Stores the pointer only; the entry stays alive through Adopt, which has to be called separately.
void DeploymentSnapshot::AddService(ServiceEntry* service) {
  if (!services) services.reset(new ServiceMap);
  (*services)[service->GetName()] = service;
}

// `transport` is ignored for a global handler. Lists are created on first use and handlers run up
// in the order they were added.
void DeploymentSnapshot::AddHandler(bool global, bool request, HandlerEntry* handler, int transport) {
  if (global) {
    std::unique_ptr<HandlerList>& flow = request ? globalRequest : globalResponse;
    if (!flow) flow.reset(new HandlerList);
    flow->push_back(handler);
    return;
  }
  std::unique_ptr<TransportHandlerMap>& flows = request ? transportRequest : transportResponse;
  if (!flows) flows.reset(new TransportHandlerMap);
  (*flows)[transport].push_back(handler);
}

bool DeploymentSnapshot::RemoveService(const VelaString& name) {
  if (!services) return false;
  auto found = services->find(name);
  if (found == services->end()) return false;
  // Taken before the erase, which invalidates `found`; the pointer is then used only for
  // comparison with the held entries.
  const HandlerEntry* entry = found->second;
  services->erase(found);
  // This snapshot no longer keeps the entry; older ones still may.
  owned.erase(std::remove_if(owned.begin(), owned.end(),
                             [entry](const std::shared_ptr<HandlerEntry>& held) { return held.get() == entry; }),
              owned.end());
  return true;
}

ServiceEntry* DeploymentSnapshot::Service(const VelaString& name) const {
  if (!services) return nullptr;
  auto found = services->find(name);
  return found == services->end() ? nullptr : found->second;
}

namespace {

// The result points into the map, so it lives no longer than the snapshot that owns it.
const HandlerList* TransportFlow(const TransportHandlerMap* flows, int transport) {
  if (!flows) return nullptr;
  auto found = flows->find(transport);
  return found == flows->end() ? nullptr : &found->second;
}

}  // namespace

const HandlerList* DeploymentSnapshot::TransportRequestFlow(int transport) const {
  return TransportFlow(transportRequest.get(), transport);
}

const HandlerList* DeploymentSnapshot::TransportResponseFlow(int transport) const {
  return TransportFlow(transportResponse.get(), transport);
}

// Collects from the entries in use, not from the library table, which also holds ids no longer
// named. A service with library 3 whose flows name 3, 5 and 0 contributes {3, 5}.
std::set<int> DeploymentSnapshot::UsedLibraryIds() const {
  std::set<int> ids;
  if (services) {
    for (const auto& item : *services) {
      if (item.second->GetLibraryId() != 0) ids.insert(item.second->GetLibraryId());
      AddIds(item.second->GetRequestHandlers(), &ids);
      AddIds(item.second->GetResponseHandlers(), &ids);
    }
  }
  AddIds(globalRequest.get(), &ids);
  AddIds(globalResponse.get(), &ids);
  for (const TransportHandlerMap* flows : {transportRequest.get(), transportResponse.get()}) {
    if (!flows) continue;
    for (const auto& flow : *flows) AddIds(&flow.second, &ids);
  }
  return ids;
}

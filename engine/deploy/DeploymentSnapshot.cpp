// Copy-and-extend operations on a deployment state under construction.
#include "engine/deploy/DeploymentSnapshot.h"

namespace {

template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
  return source ? std::unique_ptr<T>(new T(*source)) : std::unique_ptr<T>();
}

}  // namespace

DeploymentSnapshot::DeploymentSnapshot(const DeploymentSnapshot& base)
    : services(CopyOf(base.services)),
      globalRequest(CopyOf(base.globalRequest)),
      globalResponse(CopyOf(base.globalResponse)),
      transportRequest(CopyOf(base.transportRequest)),
      transportResponse(CopyOf(base.transportResponse)),
      libraryIds(base.libraryIds),
      libraryPaths(base.libraryPaths),
      lastLibraryId(base.lastLibraryId),
      descriptorPath(base.descriptorPath) {}

void DeploymentSnapshot::AddService(ServiceEntry* service) {
  if (!services) services.reset(new ServiceMap);
  (*services)[service->GetName()] = service;
}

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
  return services->erase(name) > 0;
}

int DeploymentSnapshot::LibraryIdFor(const VelaString& resolvedPath) {
  auto found = libraryIds.find(resolvedPath);
  if (found != libraryIds.end()) return found->second;
  int id = ++lastLibraryId;
  libraryIds[resolvedPath] = id;
  libraryPaths[id] = resolvedPath;
  return id;
}

const VelaChar* DeploymentSnapshot::LibraryPath(int id) const {
  auto found = libraryPaths.find(id);
  return found == libraryPaths.end() ? nullptr : found->second.c_str();
}

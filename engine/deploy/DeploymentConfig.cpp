// Process-wide deployment: published states and their look-ups.
#include "engine/deploy/DeploymentConfig.h"

#include "engine/deploy/WsddReader.h"
#include "engine/log/Diagnostics.h"

namespace {

const HandlerList* TransportFlow(const TransportHandlerMap* flows, int transport) {
  if (!flows) return nullptr;
  auto found = flows->find(transport);
  return found == flows->end() ? nullptr : &found->second;
}

}  // namespace

DeploymentConfig::DeploymentConfig() : current_(nullptr) {
  std::lock_guard<std::mutex> lock(writeLock_);
  Publish(std::unique_ptr<DeploymentSnapshot>(new DeploymentSnapshot));
}

DeploymentConfig::~DeploymentConfig() = default;

void DeploymentConfig::Publish(std::unique_ptr<DeploymentSnapshot> next) {
  for (auto& entry : next->created) entries_.push_back(std::move(entry));
  next->created.clear();
  current_.store(next.get(), std::memory_order_release);
  states_.push_back(std::move(next));
}

int DeploymentConfig::LoadDeployment(const VelaString& path) {
  std::lock_guard<std::mutex> lock(writeLock_);
  std::unique_ptr<DeploymentSnapshot> next(new DeploymentSnapshot(*Current()));
  next->descriptorPath = path;
  DescriptorProblems problems;
  int result = ReadDeploymentDescriptor(path, next.get(), &problems);
  for (const auto& problem : problems) ReportProblem(problem.first, problem.second);
  // The first load is told in the start-up summary; later ones are reloads.
  bool reload = loads_++ > 0;
  if (result != SUCCESS) {
    std::unique_ptr<DeploymentSnapshot> unchanged(new DeploymentSnapshot(*Current()));
    unchanged->descriptorPath = path;
    Publish(std::move(unchanged));
    if (reload) ReportNotice("reload of " + path + " failed; the deployment stays as it was");
    return FAIL;
  }
  size_t count = next->services ? next->services->size() : 0;
  Publish(std::move(next));
  if (reload) ReportNotice("reloaded " + path + ": " + std::to_string(count) + " services");
  return SUCCESS;
}

const ServiceMap* DeploymentConfig::GetServices() const { return Current()->services.get(); }

ServiceEntry* DeploymentConfig::GetService(const VelaString& name) const {
  const ServiceMap* services = Current()->services.get();
  if (!services) return nullptr;
  auto found = services->find(name);
  return found == services->end() ? nullptr : found->second;
}

void DeploymentConfig::AddService(ServiceEntry* service) {
  if (!service) return;
  std::lock_guard<std::mutex> lock(writeLock_);
  std::unique_ptr<DeploymentSnapshot> next(new DeploymentSnapshot(*Current()));
  next->Adopt(service);
  next->AddService(service);
  Publish(std::move(next));
}

int DeploymentConfig::RemoveService(const VelaString& name) {
  std::lock_guard<std::mutex> lock(writeLock_);
  std::unique_ptr<DeploymentSnapshot> next(new DeploymentSnapshot(*Current()));
  if (!next->RemoveService(name)) return FAIL;
  Publish(std::move(next));
  return SUCCESS;
}

void DeploymentConfig::AddHandler(bool global, bool request, HandlerEntry* handler, int transport) {
  if (!handler) return;
  std::lock_guard<std::mutex> lock(writeLock_);
  std::unique_ptr<DeploymentSnapshot> next(new DeploymentSnapshot(*Current()));
  next->Adopt(handler);
  next->AddHandler(global, request, handler, transport);
  Publish(std::move(next));
}

const HandlerList* DeploymentConfig::GetGlobalRequestHandlers() const {
  return Current()->globalRequest.get();
}

const HandlerList* DeploymentConfig::GetGlobalResponseHandlers() const {
  return Current()->globalResponse.get();
}

const HandlerList* DeploymentConfig::GetTransportRequestHandlers(int transport) const {
  return TransportFlow(Current()->transportRequest.get(), transport);
}

const HandlerList* DeploymentConfig::GetTransportResponseHandlers(int transport) const {
  return TransportFlow(Current()->transportResponse.get(), transport);
}

const VelaChar* DeploymentConfig::GetLibraryPath(int libraryId) const {
  return Current()->LibraryPath(libraryId);
}

VelaString DeploymentConfig::GetDescriptorPath() const { return Current()->descriptorPath; }

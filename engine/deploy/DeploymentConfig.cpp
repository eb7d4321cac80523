// Process-wide deployment: published states and their look-ups.
#include "engine/deploy/DeploymentConfig.h"

#include <algorithm>
#include <iterator>

#include "engine/deploy/WsddReader.h"
#include "engine/log/Diagnostics.h"

// Starts with an empty state, so current_ is never null and look-ups before the first load need no
// check.
DeploymentConfig::DeploymentConfig() : current_(std::make_shared<DeploymentSnapshot>()) {}

DeploymentConfig::~DeploymentConfig() = default;

// The lock covers only the copy of the pointer. The caller's share keeps that state alive, however
// many newer ones are published meanwhile.
DeploymentState DeploymentConfig::Acquire() const {
  std::lock_guard<std::mutex> hold(stateLock_);
  return current_;
}

const DeploymentSnapshot* DeploymentConfig::Current() const {
  std::lock_guard<std::mutex> hold(stateLock_);
  return current_.get();
}

// Call with writeLock_ held, which also guards listener_. `previous` keeps the old state alive for
// the comparison and lets go of it after stateLock_ is released, so readers do not wait for its
// destruction.
void DeploymentConfig::Publish(std::unique_ptr<DeploymentSnapshot> next) {
  DeploymentState published(std::move(next));
  DeploymentState previous;
  {
    std::lock_guard<std::mutex> hold(stateLock_);
    previous = current_;
    current_ = published;
  }
  if (!listener_) return;
  std::set<int> used = published->UsedLibraryIds();
  std::set<int> before = previous->UsedLibraryIds();
  std::set<int> unused;
  // Needs sorted ranges, which std::set gives. With libraries 1, 2 and 3 in use before and 2 and 4
  // now, unused is 1 and 3.
  std::set_difference(before.begin(), before.end(), used.begin(), used.end(), std::inserter(unused, unused.end()));
  // Runs while the publisher still holds writeLock_, which is not recursive: a listener that
  // deploys, loads or adds anything here would block itself. Look-ups take only stateLock_ and are
  // possible.
  listener_(unused, used);
}

// Publications made before this call are not repeated to the new listener.
void DeploymentConfig::SetLibraryUseListener(LibraryUseListener listener) {
  std::lock_guard<std::mutex> lock(writeLock_);
  listener_ = std::move(listener);
}

int DeploymentConfig::LoadDeployment(const VelaString& path) {
  std::lock_guard<std::mutex> lock(writeLock_);
  DeploymentState base = Acquire();
  std::unique_ptr<DeploymentSnapshot> next = DeploymentSnapshot::Fresh(*base);
  next->descriptorPath = path;
  DescriptorProblems problems;
  int result = ReadDeploymentDescriptor(path, next.get(), &problems);
  for (const auto& problem : problems) ReportProblem(problem.first, problem.second);
  // The first load is told in the start-up summary; later ones are reloads.
  bool reload = loads_++ > 0;
  // A failed load still publishes: a copy of the old state with the new path. The services stay,
  // and a later Deploy edits the descriptor named here.
  if (result != SUCCESS) {
    std::unique_ptr<DeploymentSnapshot> unchanged(new DeploymentSnapshot(*base));
    unchanged->descriptorPath = path;
    Publish(std::move(unchanged));
    if (reload) ReportNotice("reload of " + path + " failed; the deployment stays as it was");
    return FAIL;
  }
  // Counted now, because Publish takes `next` away.
  size_t count = next->services ? next->services->size() : 0;
  Publish(std::move(next));
  if (reload) ReportNotice("reloaded " + path + ": " + std::to_string(count) + " services");
  return SUCCESS;
}

const ServiceMap* DeploymentConfig::GetServices() const { return Current()->services.get(); }

ServiceEntry* DeploymentConfig::GetService(const VelaString& name) const { return Current()->Service(name); }

// Changes are made to a copy that is then published, so a request holding the earlier state sees
// no change. The descriptor file is not written.
void DeploymentConfig::AddService(ServiceEntry* service) {
  if (!service) return;
  std::lock_guard<std::mutex> lock(writeLock_);
  std::unique_ptr<DeploymentSnapshot> next(new DeploymentSnapshot(*Acquire()));
  next->Adopt(service);
  next->AddService(service);
  Publish(std::move(next));
}

int DeploymentConfig::RemoveService(const VelaString& name) {
  std::lock_guard<std::mutex> lock(writeLock_);
  std::unique_ptr<DeploymentSnapshot> next(new DeploymentSnapshot(*Acquire()));
  // When the name is unknown the copy is dropped: nothing is published and the listener is not
  // called.
  if (!next->RemoveService(name)) return FAIL;
  Publish(std::move(next));
  return SUCCESS;
}

void DeploymentConfig::AddHandler(bool global, bool request, HandlerEntry* handler, int transport) {
  if (!handler) return;
  std::lock_guard<std::mutex> lock(writeLock_);
  std::unique_ptr<DeploymentSnapshot> next(new DeploymentSnapshot(*Acquire()));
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
  return Current()->TransportRequestFlow(transport);
}

const HandlerList* DeploymentConfig::GetTransportResponseHandlers(int transport) const {
  return Current()->TransportResponseFlow(transport);
}

const VelaChar* DeploymentConfig::GetLibraryPath(int libraryId) const {
  return Current()->LibraryPath(libraryId);
}

// Holds the state while the text is copied, so the caller's string stays valid after the next
// publication. When the id is unknown, *path is left untouched.
bool DeploymentConfig::CopyLibraryPath(int libraryId, VelaString* path) const {
  DeploymentState state = Acquire();
  const VelaChar* found = state->LibraryPath(libraryId);
  if (found == nullptr) return false;
  *path = found;
  return true;
}

// Returned by value: the temporary share from Acquire lasts until the copy is made.
VelaString DeploymentConfig::GetDescriptorPath() const { return Acquire()->descriptorPath; }

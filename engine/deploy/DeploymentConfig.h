// The process-wide deployment: services, handler flows and library ids read
// from the deployment descriptor.
//
// Thread safety: every reader sees one complete, published state; loads and
// changes build a new state and publish it at once. A request takes the
// current state once (Acquire) and resolves everything from it; a state is
// released when its last holder lets go. The plain getters below read the
// current state: what they return stays valid only until the next change,
// so code that may run beside a change holds a state instead.
#ifndef VELA_DEPLOY_DEPLOYMENTCONFIG_H
#define VELA_DEPLOY_DEPLOYMENTCONFIG_H

#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include <vela/common/IDeploymentAdmin.h>
#include "engine/deploy/DeploymentSnapshot.h"

typedef std::shared_ptr<const DeploymentSnapshot> DeploymentState;

struct ServiceEdit;

class DeploymentConfig : public IDeploymentAdmin {
 public:
  // Told, after each change, which library ids the previous state named and
  // the new one does not (`unused`) and which the new one names (`used`).
  // Runs while changes are held off, never while a reader waits.
  typedef std::function<void(const std::set<int>& unused, const std::set<int>& used)> LibraryUseListener;

  DeploymentConfig();
  ~DeploymentConfig() override;
  DeploymentConfig(const DeploymentConfig&) = delete;
  DeploymentConfig& operator=(const DeploymentConfig&) = delete;

  // The current state, kept alive for as long as the caller holds it.
  DeploymentState Acquire() const;

  // Replaces the deployment with what the descriptor at `path` declares
  // (library ids of known paths are kept). All or nothing: a descriptor
  // that cannot be opened or is not well-formed changes nothing but the
  // remembered descriptor path, and gives -1. Otherwise 0.
  int LoadDeployment(const VelaString& path);

  // Services ordered by name, or null while none was ever deployed.
  const ServiceMap* GetServices() const;
  // The service with exactly this name, or null.
  ServiceEntry* GetService(const VelaString& name) const;
  // Stores the service (taking ownership), replacing one of the same name.
  void AddService(ServiceEntry* service);
  // 0 when the service was removed, -1 when there is none of that name.
  int RemoveService(const VelaString& name);
  // Appends a handler (taking ownership) to the global flow, or to the flow
  // of `transport` when `global` is false.
  void AddHandler(bool global, bool request, HandlerEntry* handler, int transport);

  const HandlerList* GetGlobalRequestHandlers() const;
  const HandlerList* GetGlobalResponseHandlers() const;
  const HandlerList* GetTransportRequestHandlers(int transport) const;
  const HandlerList* GetTransportResponseHandlers(int transport) const;

  // Resolved path of the library with that id, or null.
  const VelaChar* GetLibraryPath(int libraryId) const;
  // The same, copied out of the state it was found in; false when unknown.
  bool CopyLibraryPath(int libraryId, VelaString* path) const;
  // Path given to the last LoadDeployment ("" before the first).
  VelaString GetDescriptorPath() const;

  void SetLibraryUseListener(LibraryUseListener listener);

  // IDeploymentAdmin. Both rewrite the descriptor (under a temporary name,
  // renamed over the old file) with only the named service changed, then
  // publish the state read back from it; on failure file and deployment
  // stay as they were. Results are DeploymentAdminResult codes.
  int UnDeploy(VelaString serviceName) override;
  int Deploy(VelaString serviceName, VelaString className, VelaString* methods, int count) override;

 private:
  const DeploymentSnapshot* Current() const;
  // Publishes `next` as the current state; caller holds writeLock_.
  void Publish(std::unique_ptr<DeploymentSnapshot> next);
  // Applies `edit` to the descriptor of `base`, checks the state read back
  // with `holds`, writes the file and publishes that state; caller holds
  // writeLock_. SUCCESS with *found telling whether the service was there
  // before, or a DeploymentAdminResult code after reporting the failure.
  int WriteEdit(const DeploymentSnapshot& base, const std::string& what, const ServiceEdit& edit,
                bool (*holds)(const DeploymentSnapshot&, const ServiceEdit&), bool* found);

  // Serialises loads and changes.
  std::mutex writeLock_;
  int loads_ = 0;  // LoadDeployment calls so far; guarded by writeLock_
  // Guards the pointer to the current state (held only to copy or swap it).
  mutable std::mutex stateLock_;
  DeploymentState current_;
  LibraryUseListener listener_;
};

#endif

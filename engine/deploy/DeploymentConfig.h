// The process-wide deployment: services, handler flows and library ids read
// from the deployment descriptor.
//
// Thread safety: every reader sees one complete, published state; loads and
// changes build a new state and publish it at once. Entries, tables and
// texts handed out stay valid until the process ends, also after a reload
// replaced or removed them, so requests and pools may keep using them.
#ifndef VELA_DEPLOY_DEPLOYMENTCONFIG_H
#define VELA_DEPLOY_DEPLOYMENTCONFIG_H

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <vela/common/IDeploymentAdmin.h>
#include "engine/deploy/DeploymentSnapshot.h"

class DeploymentConfig : public IDeploymentAdmin {
 public:
  DeploymentConfig();
  ~DeploymentConfig() override;
  DeploymentConfig(const DeploymentConfig&) = delete;
  DeploymentConfig& operator=(const DeploymentConfig&) = delete;

  // Reads the descriptor at `path` and adds what it declares: services of
  // the same name are replaced, others stay. All or nothing: a descriptor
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
  // Path given to the last LoadDeployment ("" before the first).
  VelaString GetDescriptorPath() const;

  // IDeploymentAdmin
  int UnDeploy(VelaString serviceName) override;
  int Deploy(VelaString serviceName, VelaString className, VelaString* methods, int count) override;

 private:
  const DeploymentSnapshot* Current() const { return current_.load(std::memory_order_acquire); }
  // Publishes `next` as the current state; caller holds writeLock_.
  void Publish(std::unique_ptr<DeploymentSnapshot> next);

  std::mutex writeLock_;
  int loads_ = 0;  // LoadDeployment calls so far; guarded by writeLock_
  std::atomic<const DeploymentSnapshot*> current_;
  // Every state ever published and every entry ever published: retired
  // ones are kept because readers may still hold pointers into them.
  std::vector<std::unique_ptr<DeploymentSnapshot>> states_;
  std::vector<std::unique_ptr<HandlerEntry>> entries_;
};

#endif

// One immutable state of the deployment. A load or change builds a new
// snapshot and publishes it whole, so readers on other threads never see a
// half-built table; published snapshots are never changed again. A snapshot
// owns its entries together with the snapshots made from it, and lives as
// long as someone holds it.
#ifndef VELA_DEPLOY_DEPLOYMENTSNAPSHOT_H
#define VELA_DEPLOY_DEPLOYMENTSNAPSHOT_H

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/deploy/FileIdentity.h"
#include "engine/deploy/ServiceEntry.h"

// Transport codes of handler flows.
enum { TRANSPORT_HTTP = 1, TRANSPORT_SMTP = 3 };

typedef std::map<VelaString, ServiceEntry*> ServiceMap;
typedef std::map<int, HandlerList> TransportHandlerMap;

// The library table: every library path ever met keeps its id, so instances
// loaded earlier never answer for another library. A path whose file was
// replaced since it was numbered gets a new id, so that the new code is
// loaded rather than the copy already in memory.
struct LibraryTable {
  // Id of the library at `resolvedPath`; a path seen for the first time, or
  // one whose file changed, gets the next number after the highest id.
  int IdFor(const VelaString& resolvedPath);
  const VelaChar* Path(int id) const;

  std::map<VelaString, int> ids;
  std::map<int, VelaString> paths;
  std::map<VelaString, FileIdentity> identities;
  int lastId = 0;
};

struct DeploymentSnapshot {
  DeploymentSnapshot() = default;
  // Copies the tables; entries are shared with `base`, not copied.
  explicit DeploymentSnapshot(const DeploymentSnapshot& base);
  DeploymentSnapshot& operator=(const DeploymentSnapshot&) = delete;

  // An empty deployment that keeps `base`'s library table and descriptor
  // path: the start of a state read afresh from a descriptor.
  static std::unique_ptr<DeploymentSnapshot> Fresh(const DeploymentSnapshot& base);

  // Stores the service under its name, replacing the earlier one there.
  void AddService(ServiceEntry* service);
  void AddHandler(bool global, bool request, HandlerEntry* handler, int transport);
  bool RemoveService(const VelaString& name);
  int LibraryIdFor(const VelaString& resolvedPath) { return libraries.IdFor(resolvedPath); }
  const VelaChar* LibraryPath(int id) const { return libraries.Path(id); }
  // Takes ownership of an entry of this snapshot.
  void Adopt(HandlerEntry* entry) { owned.emplace_back(entry); }
  // The service with exactly this name, or null.
  ServiceEntry* Service(const VelaString& name) const;
  // The flows of a transport code, or null.
  const HandlerList* TransportRequestFlow(int transport) const;
  const HandlerList* TransportResponseFlow(int transport) const;
  // Ids of every library a service or a flow of this deployment names.
  std::set<int> UsedLibraryIds() const;

  std::unique_ptr<ServiceMap> services;
  std::unique_ptr<HandlerList> globalRequest;
  std::unique_ptr<HandlerList> globalResponse;
  std::unique_ptr<TransportHandlerMap> transportRequest;
  std::unique_ptr<TransportHandlerMap> transportResponse;
  LibraryTable libraries;
  VelaString descriptorPath;
  // The entries this snapshot's tables point to (services own their flows).
  std::vector<std::shared_ptr<HandlerEntry>> owned;
};

#endif

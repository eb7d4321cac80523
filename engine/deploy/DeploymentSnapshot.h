// One immutable state of the deployment. A load builds a new snapshot from
// the current one and publishes it whole, so readers on other threads never
// see a half-built table; published snapshots are never changed again.
#ifndef VELA_DEPLOY_DEPLOYMENTSNAPSHOT_H
#define VELA_DEPLOY_DEPLOYMENTSNAPSHOT_H

#include <map>
#include <memory>
#include <vector>

#include "engine/deploy/ServiceEntry.h"

// Transport codes of handler flows.
enum { TRANSPORT_HTTP = 1, TRANSPORT_SMTP = 3 };

typedef std::map<VelaString, ServiceEntry*> ServiceMap;
typedef std::map<int, HandlerList> TransportHandlerMap;

struct DeploymentSnapshot {
  DeploymentSnapshot() = default;
  // Copies the tables (entries are shared, not copied); not the entries
  // created for this snapshot.
  explicit DeploymentSnapshot(const DeploymentSnapshot& base);
  DeploymentSnapshot& operator=(const DeploymentSnapshot&) = delete;

  // Stores the service under its name, replacing the earlier one there.
  void AddService(ServiceEntry* service);
  void AddHandler(bool global, bool request, HandlerEntry* handler, int transport);
  bool RemoveService(const VelaString& name);
  // Id of the library at `resolvedPath`; a path seen for the first time gets
  // the next number after the highest id ever given.
  int LibraryIdFor(const VelaString& resolvedPath);
  const VelaChar* LibraryPath(int id) const;
  // Takes ownership of an entry created for this snapshot.
  void Adopt(HandlerEntry* entry) { created.emplace_back(entry); }

  std::unique_ptr<ServiceMap> services;
  std::unique_ptr<HandlerList> globalRequest;
  std::unique_ptr<HandlerList> globalResponse;
  std::unique_ptr<TransportHandlerMap> transportRequest;
  std::unique_ptr<TransportHandlerMap> transportResponse;
  std::map<VelaString, int> libraryIds;
  std::map<int, VelaString> libraryPaths;
  int lastLibraryId = 0;
  VelaString descriptorPath;
  // Entries first published with this snapshot; handed to the deployment's
  // store when the snapshot is published, destroyed with it otherwise.
  std::vector<std::unique_ptr<HandlerEntry>> created;
};

#endif

// Administrative face of the process-wide deployment, as service libraries
// see it: deploy and undeploy services on a running engine. The slot order
// of the virtual operations is a binary contract; append, never insert.
#ifndef VELA_COMMON_IDEPLOYMENTADMIN_H
#define VELA_COMMON_IDEPLOYMENTADMIN_H

#include <vela/common/GDefine.h>

// Results of Deploy and UnDeploy besides 0 (done).
enum DeploymentAdminResult {
  DEPLOY_NOT_DEPLOYED = -1,     // UnDeploy: no service of that name
  DEPLOY_BAD_SERVICE_NAME = 1,  // not letters, digits, '_', '-', '.' (1 to 128)
  DEPLOY_BAD_METHOD_NAME = 2,   // a method name that is not an XML NCName
  DEPLOY_BAD_LIBRARY = 3,       // the library path names no regular file
  DEPLOY_NO_DESCRIPTOR = 4,     // the descriptor cannot be read or parsed
  DEPLOY_WRITE_FAILED = 5       // the new descriptor could not be written
};

class IDeploymentAdmin {
 public:
  // Reserved slot; always answers 0.
  virtual int Reserved() { return 0; }
  // Removes the named service from the descriptor and reloads it. 0 when
  // it was removed, otherwise a DeploymentAdminResult.
  virtual int UnDeploy(VelaString serviceName) = 0;
  // Adds (or replaces) a service implemented by the library `className`
  // that may be called with the `count` method names in `methods`; a
  // relative library path is taken from the descriptor's folder. 0 when the
  // service is deployed, otherwise a DeploymentAdminResult (nothing changed).
  virtual int Deploy(VelaString serviceName, VelaString className, VelaString* methods, int count) = 0;
  virtual ~IDeploymentAdmin() {}
};

#endif

// Administrative face of the process-wide deployment, as service libraries
// see it: deploy and undeploy services on a running engine. The slot order
// of the virtual operations is a binary contract; append, never insert.
#ifndef VELA_COMMON_IDEPLOYMENTADMIN_H
#define VELA_COMMON_IDEPLOYMENTADMIN_H

#include <vela/common/GDefine.h>

class IDeploymentAdmin {
 public:
  // Reserved slot; always answers 0.
  virtual int Reserved() { return 0; }
  // Removes the named service from the descriptor and reloads it.
  virtual int UnDeploy(VelaString serviceName) = 0;
  // Adds (or replaces) a service implemented by the library `className`
  // that may be called with the `count` method names in `methods`.
  virtual int Deploy(VelaString serviceName, VelaString className, VelaString* methods, int count) = 0;
  virtual ~IDeploymentAdmin() {}
};

#endif

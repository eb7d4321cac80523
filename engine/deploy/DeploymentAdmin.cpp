// Deploy and undeploy: rewriting the descriptor belongs to the descriptor
// writer; until it is in place both operations report failure and change
// nothing.
#include "engine/deploy/DeploymentConfig.h"

int DeploymentConfig::UnDeploy(VelaString /*serviceName*/) { return FAIL; }

int DeploymentConfig::Deploy(VelaString /*serviceName*/, VelaString /*className*/,
                             VelaString* /*methods*/, int /*count*/) {
  return FAIL;
}

// Engine start: parser, process-wide objects, deployment.
#include "engine/core/StartEngine.h"

#include <xercesc/util/PlatformUtils.hpp>

#include "engine/core/EngineConfig.h"
#include "engine/core/EngineGlobals.h"
#include "engine/deploy/DeploymentConfig.h"

int StartEngine(int isServer, const VelaChar* /*reserved*/) {
  try {
    xercesc::XMLPlatformUtils::Initialize();
  } catch (...) {
    return FAIL;
  }
  SetEngineServerSide(isServer != 0);
  CreateEngineGlobals();
  if (!isServer) return SUCCESS;
  DeploymentConfig* deployment = GetDeploymentConfig();
  EngineConfig* config = GetEngineConfig();
  if (!deployment || !config) return FAIL;
  return deployment->LoadDeployment(config->GetWsddFilePath()) == SUCCESS ? SUCCESS : FAIL;
}

// Process-wide engine objects and their creation order.
#include "engine/core/EngineGlobals.h"

#include <new>

#include "engine/core/EngineConfig.h"
#include "engine/core/EnginePools.h"
#include "engine/deploy/DeploymentConfig.h"
#include "engine/soap/ServerSide.h"

namespace {

DeploymentConfig* g_deployment = nullptr;
EngineConfig* g_config = nullptr;

}  // namespace

void CreateEngineGlobals() {
  CreateEnginePools();
  if (!g_deployment) {
    g_deployment = new (std::nothrow) DeploymentConfig;
    if (g_deployment) g_deployment->SetLibraryUseListener(RetireUnusedLibraries);
  }
  if (!g_config) g_config = new (std::nothrow) EngineConfig;
}

void SetEngineServerSide(bool isServer) { SetServerSide(isServer); }

DeploymentConfig* GetDeploymentConfig() { return g_deployment; }

EngineConfig* GetEngineConfig() { return g_config; }

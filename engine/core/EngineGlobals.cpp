// Process-wide engine objects and their creation order.
#include "engine/core/EngineGlobals.h"

#include <mutex>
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
  // Once, and complete before any caller goes on: request threads then only
  // read these pointers.
  static std::once_flag once;
  std::call_once(once, [] {
    g_deployment = new (std::nothrow) DeploymentConfig;
    g_config = new (std::nothrow) EngineConfig;
    CreateEnginePools();
    GetCallerAuthenticator();  // reads the users file name from the configuration
  });
}

void SetEngineServerSide(bool isServer) { SetServerSide(isServer); }

DeploymentConfig* GetDeploymentConfig() { return g_deployment; }

EngineConfig* GetEngineConfig() { return g_config; }

// Engine start: parser, process-wide objects, deployment.
#include "engine/core/StartEngine.h"

#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>

#include "engine/core/EngineConfig.h"
#include "engine/core/EngineGlobals.h"
#include "engine/deploy/DeploymentConfig.h"
#include "engine/soap/FaultTable.h"
#include "engine/soap/NamespaceUriTable.h"
#include "engine/soap/SoapVersionTable.h"
#include "engine/soap/TypeNameMap.h"

namespace {

int StartOnce(int isServer) {
  try {
    xercesc::XMLPlatformUtils::Initialize();
  } catch (...) {
    return FAIL;
  }
  SetEngineServerSide(isServer != 0);
  // Read-only tables are complete before the first request, so threads of
  // a multithreaded host only ever read them. (The descriptor keywords are
  // a constant table.)
  SoapVersionTable::Initialize();
  TypeNameMap::Initialize();
  NamespaceUriTable::Initialize();
  FaultTable::Initialize();
  CreateEngineGlobals();
  if (!isServer) return SUCCESS;
  DeploymentConfig* deployment = GetDeploymentConfig();
  EngineConfig* config = GetEngineConfig();
  if (!deployment || !config) return FAIL;
  return deployment->LoadDeployment(config->GetWsddFilePath()) == SUCCESS ? SUCCESS : FAIL;
}

}  // namespace

// A host may start the engine from more than one place (or thread); only
// the first call does the work, and every call returns its result after it
// finished, so no request can see a half-started engine.
int StartEngine(int isServer, const VelaChar* /*reserved*/) {
  static std::once_flag once;
  static int result = FAIL;
  std::call_once(once, [isServer] { result = StartOnce(isServer); });
  return result;
}

// Engine start: parser, process-wide objects, logs, deployment.
#include "engine/core/StartEngine.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>

#include "engine/core/EngineConfig.h"
#include "engine/core/EngineGlobals.h"
#include "engine/deploy/DeploymentConfig.h"
#include "engine/deploy/ServiceEntry.h"
#include "engine/log/Diagnostics.h"
#include "engine/soap/FaultTable.h"
#include "engine/soap/NamespaceUriTable.h"
#include "engine/soap/SoapVersionTable.h"
#include "engine/soap/TypeNameMap.h"

namespace {

// Opens the logs first, so that error.log also holds the problems below.
void TellConfiguration(const EngineConfig& config) {
  if (!config.GetLogPath().empty()) OpenLogFolder(config.GetLogPath());
  for (const auto& problem : config.GetProblems()) ReportProblem(problem.first, problem.second);
}

// Only worth telling when some service names roles: none is shipped.
void TellUsersFile(const EngineConfig& config, const DeploymentConfig& deployment) {
  const ServiceMap* services = deployment.GetServices();
  if (!services) return;
  for (const auto& item : *services) {
    if (item.second->GetAllowedRoles().empty()) continue;
    const VelaString& users = config.GetUsersFile();
    if (users.empty())
      ReportProblem(config.GetConfigPath(), "no VELAUSERSFILE line: service '" + item.first +
                                                "' lists roles and refuses every caller");
    else if (access(users.c_str(), R_OK) != 0)
      ReportProblem(users, std::string("cannot read the users file (") + std::strerror(errno) + "): service '" +
                               item.first + "' lists roles and refuses every caller");
    return;
  }
}

int StartOnce(int isServer) {
  try {
    xercesc::XMLPlatformUtils::Initialize();
  } catch (...) {
    ReportProblem("", "the XML parser does not start");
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
  TellConfiguration(*config);
  // Without a configuration, its absence is the one problem worth telling.
  if (config->GetWsddFilePath().empty()) return FAIL;
  int loaded = deployment->LoadDeployment(config->GetWsddFilePath());
  TellUsersFile(*config, *deployment);
  return loaded == SUCCESS ? SUCCESS : FAIL;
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

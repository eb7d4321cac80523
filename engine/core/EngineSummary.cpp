// The start-up summary line.
#include "engine/core/EngineSummary.h"

#include "engine/core/EngineConfig.h"
#include "engine/core/EngineGlobals.h"
#include "engine/deploy/DeploymentConfig.h"
#include "engine/deploy/ServiceEntry.h"
#include "engine/log/Diagnostics.h"

namespace {

// A flow that was not deployed may be a null list and counts as 0.
size_t SizeOf(const HandlerList* list) { return list ? list->size() : 0; }

std::string OrNone(const std::string& text) { return text.empty() ? "(none)" : text; }

}  // namespace

std::string DescribeEngine() {
  // Either pointer may be null; the line is then still built, with "(none)" for the paths and 0
  // for the counts.
  const EngineConfig* config = GetEngineConfig();
  const DeploymentConfig* deployment = GetDeploymentConfig();
  std::string line = "VELA_HOME " + OrNone(config ? config->GetHome() : std::string());
  line += ", configuration " + OrNone(config ? config->GetConfigPath() : std::string());
  line += ", descriptor " + OrNone(config ? config->GetWsddFilePath() : std::string());
  size_t services = 0, handlers = 0;
  if (deployment) {
    // Handlers are counted per flow entry, not per library, so one that stands in two flows counts
    // twice. A service with 2 request handlers and 1 response handler, plus 1 global request
    // handler, gives "1 service, 4 handlers".
    if (const ServiceMap* map = deployment->GetServices()) {
      services = map->size();
      for (const auto& item : *map)
        handlers += SizeOf(item.second->GetRequestHandlers()) + SizeOf(item.second->GetResponseHandlers());
    }
    handlers += SizeOf(deployment->GetGlobalRequestHandlers()) + SizeOf(deployment->GetGlobalResponseHandlers());
    for (int transport : {TRANSPORT_HTTP, TRANSPORT_SMTP})
      handlers += SizeOf(deployment->GetTransportRequestHandlers(transport)) +
                  SizeOf(deployment->GetTransportResponseHandlers(transport));
  }
  // The singular is for exactly 1; zero reads "0 services".
  line += ": " + std::to_string(services) + (services == 1 ? " service, " : " services, ");
  line += std::to_string(handlers) + (handlers == 1 ? " handler" : " handlers");
  // The folder in use decides first. When it is empty, the configured path tells a log folder that
  // was named but is not in use from one that was never named.
  std::string logs = LogFolder();
  if (!logs.empty())
    line += "; logs in " + logs;
  else if (config && !config->GetLogPath().empty())
    line += "; no access or error log (" + config->GetLogPath() + " cannot be used)";
  else
    line += "; no access or error log (VELALOGPATH not set)";
  return line;
}

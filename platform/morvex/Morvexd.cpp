// morvexd: a small multithreaded HTTP server that hands requests to
// content handlers of module libraries.
//   morvexd [-p PORT] [-w WORKERS] CONFIG
// -p and -w override the configuration file's Listen port and Workers.
// SIGTERM or SIGINT stops it: no new connections, requests in progress
// finish, then it exits with status 0.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/morvex/HostConfig.h"
#include "platform/morvex/HttpHost.h"
#include "platform/morvex/ModuleSet.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: morvexd [-p PORT] [-w WORKERS] CONFIG\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string port, workers, configPath;
  for (int i = 1; i < argc; ++i) {
    if ((std::strcmp(argv[i], "-p") == 0 || std::strcmp(argv[i], "-w") == 0) && i + 1 < argc) {
      (argv[i][1] == 'p' ? port : workers) = argv[i + 1];
      ++i;
    } else if (argv[i][0] != '-' && configPath.empty()) {
      configPath = argv[i];
    } else {
      return Usage();
    }
  }
  if (configPath.empty()) return Usage();

  HostConfig config;
  std::string error;
  if (!config.Read(configPath, &error)) {
    std::fprintf(stderr, "morvexd: %s\n", error.c_str());
    return 1;
  }
  if (!port.empty() && (config.port = ParsePort(port)) < 0) {
    std::fprintf(stderr, "morvexd: not a port: %s\n", port.c_str());
    return 1;
  }
  if (!workers.empty()) {
    char* end = nullptr;
    long count = std::strtol(workers.c_str(), &end, 10);
    if (*end != '\0' || count < 1 || count > 1024) {
      std::fprintf(stderr, "morvexd: not a number of workers: %s\n", workers.c_str());
      return 1;
    }
    config.workers = static_cast<int>(count);
  }
  if (config.workers == 0) config.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  // Every thread started from here on inherits the blocked signals, so only
  // sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  ModuleSet modules;
  if (!modules.Load(config.modules, &error)) {
    std::fprintf(stderr, "morvexd: %s\n", error.c_str());
    return 1;
  }
  HttpHost host(config, modules);
  if (!host.Start(&error)) {
    std::fprintf(stderr, "morvexd: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "morvexd: serving on %s:%d with %d workers (%s)\n", config.address.c_str(), config.port,
               config.workers, configPath.c_str());

  int received = 0;
  while (sigwait(&stopSignals, &received) != 0) {
  }
  std::fprintf(stderr, "morvexd: stopping (signal %d)\n", received);
  host.Stop(10);
  modules.Exit();
  return 0;
}

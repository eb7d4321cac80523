// vela_server: a single-threaded HTTP front end for the engine on the TCP
// port given on the command line; many connections, one request at a time
// in the engine.
//
// Environment (for tests): VELA_READ_TIMEOUT_MS and VELA_IDLE_TIMEOUT_MS
// override the 10 s time-out for reading one request and the 15 s time-out
// of an idle kept connection; VELA_MAX_CONNECTIONS lowers the bound of 1024
// open connections.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/EngineSummary.h"
#include "engine/core/StartEngine.h"
#include "engine/log/Diagnostics.h"
#include "transport/server/EventLoop.h"
#include "transport/server/ServerArguments.h"

namespace {

void Say(const char* message) {
  std::printf("%s\n", message);
  std::fflush(stdout);
}

int TimeoutMs(const char* variable, int fallback) {
  const char* text = std::getenv(variable);
  if (!text) return fallback;
  long value = std::strtol(text, nullptr, 10);
  return value > 0 && value <= 3600000 ? static_cast<int>(value) : fallback;
}

volatile int stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

void InstallStopHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = &RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// Room for every connection the server may hold: raises the descriptor
// limit as far as allowed, and lowers the connection bound when even that
// is too little (some descriptors go to libraries and files).
int ConnectionBound(int wanted) {
  const int kReserve = 64;
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
  rlim_t need = static_cast<rlim_t>(wanted + kReserve);
  if (limit.rlim_cur < need) {
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= need ? need : limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur >= need) return wanted;
  long room = static_cast<long>(limit.rlim_cur) - kReserve;
  return room > 1 ? static_cast<int>(room) : 1;
}

int Listen(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (fd < 0) {
    Say("socket() failed");
    return -1;
  }
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    int error = errno;
    Say("bind() failed");
    ReportProblem("port " + std::to_string(port), std::string("cannot listen: ") + std::strerror(error));
    close(fd);
    return -1;
  }
  if (listen(fd, 511) < 0) {
    Say("listen() failed");
    close(fd);
    return -1;
  }
  return fd;
}

// Exit status when the program is not to serve, -1 when it is.
int CheckArguments(const ServerArguments& arguments, const char* program) {
  switch (arguments.outcome) {
    case ServerArguments::Serve:
      break;
    case ServerArguments::Help:
      std::fputs(ServerHelpText(program).c_str(), stdout);
      return 0;
    case ServerArguments::NoPort:
      std::printf("Problem occured.\nUsage: %s <Server Port>", program);
      std::fflush(stdout);
      return 1;
    case ServerArguments::BadPort:
      std::printf("Problem occured. Error in specified server port");
      std::fflush(stdout);
      std::fprintf(stderr, "\n%s: %s\n", program, arguments.error.c_str());
      return 1;
    case ServerArguments::BadUsage:
      std::fprintf(stderr, "%s: %s\nUsage: %s [--port] PORT [--home DIR]; %s --help tells more\n", program,
                   arguments.error.c_str(), program, program);
      return 1;
  }
  // The deployment folder holds velacpp.conf and, as the working folder,
  // the WSDL files; it is made absolute before the folder changes.
  if (!arguments.home.empty()) {
    char* home = realpath(arguments.home.c_str(), nullptr);
    bool ok = home && setenv("VELA_HOME", home, 1) == 0 && chdir(home) == 0;
    int error = errno;
    std::free(home);
    if (!ok) {
      std::fprintf(stderr, "%s: --home %s: %s\n", program, arguments.home.c_str(), std::strerror(error));
      return 1;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const ServerArguments arguments = ParseServerArguments(std::vector<std::string>(argv + 1, argv + argc));
  int status = CheckArguments(arguments, argv[0]);
  if (status >= 0) return status;
  int port = arguments.port;
  // A client that goes away while it is answered must not end the server.
  signal(SIGPIPE, SIG_IGN);

  int listener = Listen(port);
  // Serving on a socket that does not listen would only spin.
  if (listener < 0) return 1;

  StartEngine(1, "");
  ReportNotice("vela_server serves port " + std::to_string(port) + "; " + DescribeEngine());

  ServerOptions options;
  options.readTimeoutMs = TimeoutMs("VELA_READ_TIMEOUT_MS", options.readTimeoutMs);
  options.idleTimeoutMs = TimeoutMs("VELA_IDLE_TIMEOUT_MS", options.idleTimeoutMs);
  options.maxConnections = ConnectionBound(options.maxConnections);
  int lower = TimeoutMs("VELA_MAX_CONNECTIONS", options.maxConnections);
  if (lower < options.maxConnections) options.maxConnections = lower;
  InstallStopHandlers();
  int served = RunEventLoop(listener, options, &stopRequested);
  close(listener);
  return served;
}

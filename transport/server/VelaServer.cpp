// vela_server: a single-threaded HTTP front end for the engine. Serves one
// connection at a time on the TCP port given on the command line.
//
// Environment (for tests): VELA_READ_TIMEOUT_MS overrides the 10 s time-out
// for reading one request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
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
#include "transport/server/ServerArguments.h"
#include "transport/server/ServerConnection.h"

namespace {

void Say(const char* message) {
  std::printf("%s\n", message);
  std::fflush(stdout);
}

// Name printed after "accept() failed"; null for errors without one.
const char* AcceptErrorName(int error) {
  switch (error) {
    case EINTR: return "EINTR";
    case EFAULT: return "EFAULT";
    case EINVAL: return "EINVAL";
    case EMFILE: return "EMFILE";
    case EWOULDBLOCK: return "EWOULDBLOCK";
    case EINPROGRESS: return "EINPROGRESS";
    case ENOTSOCK: return "ENOTSOCK";
    case EOPNOTSUPP: return "EOPNOTSUPP";
    case ENETDOWN: return "ENETDOWN";
    case ENOBUFS: return "ENOBUFS";
    default: return nullptr;
  }
}

int ReadTimeoutMs() {
  const char* text = std::getenv("VELA_READ_TIMEOUT_MS");
  if (!text) return 10000;
  long value = std::strtol(text, nullptr, 10);
  return value > 0 && value <= 3600000 ? static_cast<int>(value) : 10000;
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
  if (listen(fd, 5) < 0) {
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
  options.readTimeoutMs = ReadTimeoutMs();
  for (;;) {
    pollfd wait = {listener, POLLIN, 0};
    if (poll(&wait, 1, 1000 * 1000) <= 0) continue;
    int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) {
      int error = errno;
      Say("accept() failed");
      if (const char* name = AcceptErrorName(error)) Say(name);
      // Out of descriptors or buffers: give the system a moment.
      if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) usleep(100 * 1000);
      continue;
    }
    ServeConnection(connection, options);
  }
}

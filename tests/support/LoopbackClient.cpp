// Loopback sockets for tests that run a server.
#include "tests/support/LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

// Opens, feeds and drains IPv4 sockets on the loopback interface. Binding to port 0 lets the
// kernel choose a free port, which getsockname reads back; the socket is closed before returning
// so that a server can bind that port. ConnectTo leaves its descriptor to the caller, who can pass
// it to SendAll and ReadUntilClosed and must close it, as neither of them does.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

int ConnectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& data) {
  size_t at = 0;
  while (at < data.size()) {
    // send may accept only part of the data, hence the loop; MSG_NOSIGNAL makes a closed peer an
    // error here instead of a SIGPIPE that would end the test program.
    ssize_t sent = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    at += static_cast<size_t>(sent);
  }
  return true;
}

std::string ReadUntilClosed(int fd, int limitMs) {
  typedef std::chrono::steady_clock Clock;
  std::string answer;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  char buffer[65536];
  for (;;) {
    // Recomputed each round, so a peer that trickles bytes cannot stretch the limit.
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0) break;
    pollfd wait = {fd, POLLIN, 0};
    if (poll(&wait, 1, left) <= 0) break;
    ssize_t count = recv(fd, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    answer.append(buffer, static_cast<size_t>(count));
  }
  return answer;
}

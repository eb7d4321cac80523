// vela_server end to end: command line, GET answers, and a server that
// stays up and answers clearly whatever a client sends or withholds.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "VelaServerProcess.h"

namespace {

// Drives a real server process over loopback sockets and checks the bytes that come back. The
// fixture starts a server for each test, with one WSDL file and a short read time-out, and
// afterwards asks for the service page, so a test fails if its input harmed the server. Plain
// requests go through Ask, which opens a new connection each time; tests about stalls, early
// closes and interim answers work on the socket themselves. The command line tests at the end need
// no fixture and run the binary to its exit.
typedef std::chrono::steady_clock Clock;

const int kReadTimeoutMs = 400;

// The service names a library that does not exist, so a call gets as far as a fault and needs no
// service built for the test.
const char kDescriptor[] =
    "<deployment><service name=\"Echo\" description=\"Echo service\">"
    "<parameter name=\"className\" value=\"lib/libmissing.so\"/>"
    "<parameter name=\"allowedMethods\" value=\"echoString\"/></service></deployment>";

// Gives the same text on each call, so the tests can compare a served file with a fresh copy.
std::string Wsdl() {
  std::string text = "<?xml version=\"1.0\"?>\n<definitions name=\"Echo\">\n";
  for (int i = 0; i < 50; ++i) text += "  <message name=\"m" + std::to_string(i) + "\"/>\n";
  return text + "</definitions>\n";
}

std::string BodyOf(const std::string& answer) {
  size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

class VelaServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.reset(new VelaServerProcess(kDescriptor, {{"Echo", Wsdl()}}, kReadTimeoutMs));
    // Without a port there is nothing to talk to. A fatal failure here skips the test body, but
    // TearDown still runs, hence its own check of the port.
    ASSERT_NE(0, server_->Port()) << "vela_server did not start";
  }
  // Whatever a test sent, the server is still up and serving.
  void TearDown() override {
    if (!server_ || server_->Port() == 0) return;
    EXPECT_EQ(200, StatusOf(Exchange(server_->Port(), "GET /vela/ HTTP/1.1\r\n\r\n")));
    EXPECT_TRUE(server_->Alive());
  }
  std::string Ask(const std::string& request) { return Exchange(server_->Port(), request); }

  std::unique_ptr<VelaServerProcess> server_;
};

TEST_F(VelaServerTest, ServicePageWithStatusTypeAndDate) {
  std::string answer = Ask("GET /vela/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  ASSERT_EQ(0u, answer.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nDate: ")) << answer;
  // The expected text ends in the empty line, so Content-Length must be the last field and match
  // the number of body bytes received.
  EXPECT_NE(std::string::npos, answer.find(" GMT\r\nConnection: keep-alive\r\nContent-Length: " +
                                           std::to_string(BodyOf(answer).size()) + "\r\n\r\n"));
  EXPECT_NE(std::string::npos, answer.find("<a href=\"./Echo?wsdl\">wsdl</a></td><td>Echo service</td>"));
  EXPECT_NE(std::string::npos, answer.find("Copyright &copy; 2026 The Vela C++ project"));
}

TEST_F(VelaServerTest, WsdlLinkWithQueryAndLfLineEnds) {
  for (const char* request : {"GET /vela/Echo?wsdl HTTP/1.1\r\n\r\n", "GET /vela/Echo?wsdl HTTP/1.0\n\n",
                              "GET http://localhost/vela/Echo?wsdl HTTP/1.1\r\n\r\n"}) {
    std::string answer = Ask(request);
    EXPECT_EQ(200, StatusOf(answer)) << request;
    EXPECT_NE(std::string::npos, answer.find("Content-Type: text/xml; charset=utf-8\r\n"));
    EXPECT_EQ(Wsdl(), BodyOf(answer)) << request;
  }
}

// Parent steps, plain or percent-encoded, get the same 404 and the same page as a name that does
// not exist, so the two cannot be told apart.
TEST_F(VelaServerTest, PathsOutsideTheWsdlFolderOpenNothing) {
  for (const char* path : {"/vela/../../etc/passwd", "/vela/..%2F..%2Fetc%2Fpasswd", "/vela/../server",
                           "/vela/Missing"}) {
    std::string answer = Ask(std::string("GET ") + path + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(404, StatusOf(answer)) << path;
    EXPECT_EQ("<h3>Url not available</h3>", BodyOf(answer)) << path;
  }
}

TEST_F(VelaServerTest, PostIsAnsweredWithAnEnvelope) {
  std::string envelope =
      "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "<soap:Body><echoString><a>x</a></echoString></soap:Body></soap:Envelope>";
  std::string answer = Ask("POST /vela/Echo HTTP/1.1\r\nContent-Type: text/xml\r\nSOAPAction: \"Echo\"\r\n"
                           "Content-Length: " + std::to_string(envelope.size()) + "\r\n\r\n" + envelope);
  // The service's library does not exist: a fault, so status 500.
  EXPECT_EQ(500, StatusOf(answer)) << answer;
  EXPECT_NE(std::string::npos, answer.find("Content-Type: text/xml; charset=utf-8\r\n"));
  EXPECT_NE(std::string::npos, BodyOf(answer).find("Fault"));

  // A large body read across many receives.
  std::string big(1 << 20, 'x');
  // The 1048576 bytes have to be taken in whole: a 413 here would mean they were refused for their
  // size.
  answer = Ask("POST /vela/Echo HTTP/1.1\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big);
  EXPECT_EQ(500, StatusOf(answer));
}

TEST_F(VelaServerTest, LargeAnswersGoOutWhole) {
  std::string wsdl(3 << 20, 'w');
  // The new server is started before reset destroys the old one, so for a moment both run, on
  // ports of their own.
  server_.reset(new VelaServerProcess(kDescriptor, {{"Big", wsdl}}, kReadTimeoutMs));
  ASSERT_NE(0, server_->Port());
  std::string answer = Ask("GET /vela/Big HTTP/1.1\r\n\r\n");
  EXPECT_EQ(200, StatusOf(answer));
  EXPECT_NE(std::string::npos, answer.find("Content-Length: " + std::to_string(wsdl.size()) + "\r\n"));
  EXPECT_EQ(wsdl, BodyOf(answer));
}

TEST_F(VelaServerTest, ExpectContinueGetsTheInterimAnswer) {
  int fd = ConnectTo(server_->Port());
  ASSERT_GE(fd, 0);
  // The body is held back until the interim answer arrives, so a server that stayed silent until
  // the body came would fail the check below.
  ASSERT_TRUE(SendAll(fd, "POST /vela/Echo HTTP/1.1\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n"));
  char buffer[64] = {};
  ASSERT_GT(recv(fd, buffer, sizeof buffer - 1, 0), 0);
  EXPECT_EQ(0, std::string(buffer).find("HTTP/1.1 100 Continue\r\n\r\n"));
  ASSERT_TRUE(SendAll(fd, "abc"));
  std::string rest = std::string(buffer) + ReadAnswer(fd, 5000);
  close(fd);
  EXPECT_NE(std::string::npos, rest.find("HTTP/1.1 500 "));
}

// The binary case passes its length, 15, because it holds NUL bytes at which a plain C string
// would end. The two oversized headers carry 70 * 1024 = 71680 filler bytes, and the oversized
// body is refused by its declared length, as none is sent.
TEST_F(VelaServerTest, BadRequestsGetAClearStatus) {
  const struct {
    const char* name;
    std::string request;
    int status;
  } cases[] = {
      {"oversize header", "GET /vela/ HTTP/1.1\r\nX: " + std::string(70 * 1024, 'a') + "\r\n\r\n", 431},
      {"no header end", "GET /vela/ HTTP/1.1\r\n" + std::string(70 * 1024, 'b'), 431},
      {"oversize body", "POST /vela/Echo HTTP/1.1\r\nContent-Length: 5000000\r\n\r\n", 413},
      {"length not a number", "POST /vela/Echo HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400},
      {"chunked body", "POST /vela/Echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 411},
      {"binary handshake", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400},
      {"other method", "PUT /vela/Echo HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, StatusOf(Ask(c.request))) << c.name;
}

TEST_F(VelaServerTest, ShortBodyThenCloseIsRefused) {
  int fd = ConnectTo(server_->Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, "POST /vela/Echo HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly ten.."));
  // Closing the sending side alone tells the server that no more will come, after 10 of 100 bytes,
  // while the answer can still be read. The end of input gives 400, unlike a stall, which gives
  // 408.
  shutdown(fd, SHUT_WR);
  std::string answer = ReadUntilClosed(fd, 5000);
  close(fd);
  EXPECT_EQ(400, StatusOf(answer)) << answer;
}

TEST_F(VelaServerTest, StalledClientsAreCutOffAtTheReadTimeout) {
  // Half a header, a body that never comes, a trickle, and silence.
  const struct {
    const char* name;
    std::string first;
    bool trickle;
    int status;  // 0: closed without an answer
  } cases[] = {
      {"half header", "GET /vela/ HTTP/1.1\r\nHost: x\r\n", false, 408},
      {"missing body", "POST /vela/Echo HTTP/1.1\r\nContent-Length: 50\r\n\r\nabc", false, 408},
      {"trickle", "G", true, 408},
      {"silence", "", false, 0},
  };
  for (const auto& c : cases) {
    Clock::time_point start = Clock::now();
    int fd = ConnectTo(server_->Port());
    ASSERT_GE(fd, 0);
    SendAll(fd, c.first);
    std::string answer;
    if (c.trickle) {
      // One byte every 50 ms never completes a request before the deadline.
      std::string rest = "ET /vela/ HTTP/1.1\r\nX: " + std::string(200, 'y');
      // The 223 remaining bytes would take over 11 seconds at this pace and never close the
      // header. The short read after each byte sets the pace and also picks up an early answer.
      for (char byte : rest) {
        if (!SendAll(fd, std::string(1, byte))) break;
        answer += ReadUntilClosed(fd, 50);
        if (!answer.empty() || ElapsedMs(start) > 5000) break;
      }
    }
    answer += ReadUntilClosed(fd, 5000);
    close(fd);
    long elapsed = ElapsedMs(start);
    EXPECT_EQ(c.status, StatusOf(answer)) << c.name;
    if (c.status == 0) {
      EXPECT_EQ("", answer) << c.name;
    }
    // The connection must last about the whole time-out, with 50 ms of slack, so at least 350 ms.
    // The upper bound lies below the 5000 ms the client waits, so a server that never cuts off
    // fails.
    EXPECT_GE(elapsed, kReadTimeoutMs - 50) << c.name;
    EXPECT_LT(elapsed, 4000) << c.name;
  }
}

TEST_F(VelaServerTest, StalledClientDelaysOthersAtMostTheTimeout) {
  int stalled = ConnectTo(server_->Port());
  ASSERT_GE(stalled, 0);
  ASSERT_TRUE(SendAll(stalled, "POST /vela/Echo HTTP/1.1\r\nContent-Length: 10\r\n\r\n"));
  // Gives the server time to take up the stalled connection before the second client asks.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Clock::time_point start = Clock::now();
  std::string answer = Ask("GET /vela/ HTTP/1.1\r\n\r\n");
  EXPECT_EQ(200, StatusOf(answer));
  EXPECT_LT(ElapsedMs(start), 3000);
  EXPECT_EQ(408, StatusOf(ReadUntilClosed(stalled, 5000)));
  close(stalled);
}

TEST_F(VelaServerTest, GarbageAndVanishingClientsLeaveItServing) {
  std::mt19937 random(11);
  for (int round = 0; round < 30; ++round) {
    std::string noise(1 + random() % 3000, '\0');
    for (char& c : noise) c = static_cast<char>(random() % 5 == 0 ? '\n' : random());
    int fd = ConnectTo(server_->Port());
    ASSERT_GE(fd, 0);
    // Odd rounds end the noise with an empty line; in the others the header may stay open until
    // the time-out.
    SendAll(fd, noise + (round % 2 ? "\r\n\r\n" : ""));
    if (round % 3 == 0) {
      // Gone before the answer: a reset instead of a read.
      linger hard = {1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      close(fd);
      continue;
    }
    std::string answer = ReadUntilClosed(fd, 5000);
    close(fd);
    int status = StatusOf(answer);
    // No answer at all is accepted; one that does come must carry an error status, 4xx or 5xx.
    if (!answer.empty()) {
      EXPECT_TRUE(status >= 400 && status < 600) << answer.substr(0, 80);
    }
  }
}

// The texts are compared byte for byte, including the missing line end after the usage and port
// messages.
TEST(VelaServerCommandLine, UsageAndPortErrors) {
  std::string output;
  EXPECT_EQ(1, RunServerCommand({}, &output));
  EXPECT_EQ(std::string("Problem occured.\nUsage: ") + VELA_SERVER_PATH + " <Server Port>", output);
  for (const char* port : {"0", "abc", "-5", "70000", "19103x"}) {
    EXPECT_EQ(1, RunServerCommand({port}, &output)) << port;
    EXPECT_EQ("Problem occured. Error in specified server port", output) << port;
  }
  // Anything left over is refused on standard error, before any port is taken.
  for (std::vector<std::string> args : {std::vector<std::string>{"19103", "extra"},
                                        std::vector<std::string>{"--prot", "19103"},
                                        std::vector<std::string>{"19103", "--home", "/nonexistent-vela-home"}}) {
    EXPECT_EQ(1, RunServerCommand(args, &output)) << args[1];
    EXPECT_EQ("", output) << args[1];
  }
  EXPECT_EQ(0, RunServerCommand({"--help"}, &output));
  EXPECT_EQ(0u, output.find(std::string("Usage: ") + VELA_SERVER_PATH + " [--port] PORT [--home DIR]\n"));
}

TEST(VelaServerCommandLine, PortInUseEndsWithBindFailure) {
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port field is still 0, so the system picks a free port, and getsockname reads it back for
  // the command line below.
  ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(holder, 1));
  ASSERT_EQ(0, getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size));
  std::string output;
  EXPECT_EQ(1, RunServerCommand({std::to_string(ntohs(address.sin_port))}, &output));
  EXPECT_EQ("bind() failed\n", output);
  // The holder stays open until the server has exited, or the port would be free again.
  close(holder);
}

}  // namespace

// vela_server with many clients at once: slow clients do not hold the
// others, keep-alive and pipelining, a load of many connections, and
// clients that vanish half way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "VelaServerProcess.h"

namespace {

// Runs a real vela_server process for each test and talks to it over plain sockets. EchoRequest
// builds a whole HTTP request around a text, and Echoes checks that the answer carries that same
// text, so giving most requests a text of their own exposes answers that are lost, swapped or
// late. SetUp starts the server with a short read time-out, and some tests replace it with one set
// up differently. TearDown sends one more echo to prove the server outlived the test. Times are
// taken from a steady clock, which changes to the system time do not disturb.
typedef std::chrono::steady_clock Clock;

// Passed to the server and also the base for the limits in the slow-client test, so changing it
// moves those limits too.
const int kReadTimeoutMs = 3000;

std::string Descriptor() {
  return std::string("<deployment><service name=\"mirrorone\">"
                     "<parameter name=\"className\" value=\"") +
         MIRRORONE_LIB +
         "\"/><parameter name=\"allowedMethods\" value=\"echoString\"/></service></deployment>";
}

// The text goes into the XML unescaped, so it must not contain characters such as < or &.
std::string EchoBody(const std::string& text) {
  return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<s:Body><m:echoString xmlns:m=\"http://soapinterop.org/\"><inputString>" +
         text + "</inputString></m:echoString></s:Body></s:Envelope>";
}

// A null connection leaves the header out, which in HTTP/1.1 means keep-alive. Content-Length
// counts the bytes of the body; on a connection that stays open it is what tells the server where
// one request ends and the next begins.
std::string EchoRequest(const std::string& text, const char* connection = nullptr) {
  std::string body = EchoBody(text);
  std::string request = "POST /vela/mirrorone HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\n"
                        "SOAPAction: \"http://soapinterop.org/\"\r\n";
  if (connection) request += std::string("Connection: ") + connection + "\r\n";
  return request + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// True when `answer` is a 200 carrying exactly `text` back.
bool Echoes(const std::string& answer, const std::string& text) {
  return StatusOf(answer) == 200 &&
         answer.find(">" + text + "</") != std::string::npos;
}

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

class ConnectionLoadTest : public ::testing::Test {
 protected:
  // Port 0 means the server did not start. The fatal assertion then keeps the test body from
  // running, but TearDown still runs.
  void SetUp() override {
    server_.reset(new VelaServerProcess(Descriptor(), {}, kReadTimeoutMs));
    ASSERT_NE(0, server_->Port()) << "vela_server did not start";
  }
  void TearDown() override {
    // Covers a server that never started and a test that has already let go of its own.
    if (!server_ || server_->Port() == 0) return;
    EXPECT_TRUE(Echoes(Exchange(server_->Port(), EchoRequest("after", "close")), "after"));
  }
  int Port() const { return server_->Port(); }

  std::unique_ptr<VelaServerProcess> server_;
};

TEST_F(ConnectionLoadTest, SlowClientsDoNotDelayOthers) {
  // 20 clients trickle one byte a second, so none is whole before the read
  // time-out; meanwhile a normal client's echoes go through at once.
  const int kSlow = 20;
  // Both vectors have their full size before any thread starts, and each thread writes only its
  // own slot, so no lock is needed. They are read only after the joins.
  std::vector<std::string> answers(kSlow);
  std::vector<long> ended(kSlow);
  std::vector<std::thread> slow;
  std::string request = EchoRequest("slow");
  for (int i = 0; i < kSlow; ++i) {
    // The index is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    slow.emplace_back([&, i] {
      Clock::time_point start = Clock::now();
      int fd = ConnectTo(Port());
      // The slot keeps its 0 in ended, so a failed connect still fails the timing check at the
      // end.
      if (fd < 0) return;
      for (char byte : request) {
        if (!SendAll(fd, std::string(1, byte))) break;
        // Serves as the one-second pause between bytes and also picks up an answer that comes
        // before the request is whole.
        answers[i] += ReadUntilClosed(fd, 1000);
        // Stops at the first answer, or after 6000 ms if the server never gives up on the client.
        if (!answers[i].empty() || ElapsedMs(start) > kReadTimeoutMs + 3000) break;
      }
      answers[i] += ReadUntilClosed(fd, 3000);
      ended[i] = ElapsedMs(start);
      close(fd);
    });
  }
  // Gives the slow clients time to connect, so that the quick echoes really compete with them.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  long slowest = 0;
  for (int i = 0; i < 20; ++i) {
    Clock::time_point start = Clock::now();
    std::string text = "quick" + std::to_string(i);
    EXPECT_TRUE(Echoes(Exchange(Port(), EchoRequest(text, "close")), text));
    slowest = std::max(slowest, ElapsedMs(start));
  }
  // Held up by the slow ones, an echo would wait for their time-out.
  EXPECT_LT(slowest, kReadTimeoutMs / 2);
  for (auto& thread : slow) thread.join();
  for (int i = 0; i < kSlow; ++i) {
    EXPECT_EQ(408, StatusOf(answers[i])) << i;
    // With a time-out of 3000 ms the end must fall from 2900 up to, but not including, 5000 ms.
    // The lower limit shows that the server did not drop a slow client early.
    EXPECT_GE(ended[i], kReadTimeoutMs - 100) << i;
    EXPECT_LT(ended[i], kReadTimeoutMs + 2000) << i;
  }
}

TEST_F(ConnectionLoadTest, ThousandRequestsOnOneConnection) {
  int fd = ConnectTo(Port());
  ASSERT_GE(fd, 0);
  int right = 0;
  std::string last;
  for (int i = 0; i < 1000; ++i) {
    std::string text = "k" + std::to_string(i);
    if (!SendAll(fd, EchoRequest(text))) break;
    last = ReadAnswer(fd);
    // Leaving at the first wrong answer keeps it in last, so the message below can show it.
    if (!Echoes(last, text)) break;
    ++right;
  }
  EXPECT_EQ(1000, right) << last.substr(0, 200);
  // The thousandth answer says the connection ends, and it does.
  EXPECT_NE(std::string::npos, last.find("Connection: close\r\n"));
  EXPECT_EQ("", ReadUntilClosed(fd, 2000));
  close(fd);
}

TEST_F(ConnectionLoadTest, ConnectionHeaderDecidesKeepAlive) {
  const struct {
    const char* name;
    std::string request;
    bool kept;
  } cases[] = {
      {"1.1 default", EchoRequest("a"), true},
      {"1.1 close", EchoRequest("a", "close"), false},
      {"1.1 close among tokens", EchoRequest("a", "TE, Close"), false},
      {"1.0 default", "GET /vela/ HTTP/1.0\r\n\r\n", false},
      {"1.0 keep-alive", "GET /vela/ HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
  };
  for (const auto& c : cases) {
    int fd = ConnectTo(Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, c.request));
    // Reads a single answer instead of waiting for the close, which does not come on a kept
    // connection.
    std::string answer = ReadAnswer(fd);
    EXPECT_EQ(200, StatusOf(answer)) << c.name;
    EXPECT_NE(std::string::npos, answer.find(c.kept ? "Connection: keep-alive\r\n" : "Connection: close\r\n"))
        << c.name;
    if (c.kept) {
      // A second request on the same connection.
      ASSERT_TRUE(SendAll(fd, EchoRequest("again", "close"))) << c.name;
      EXPECT_TRUE(Echoes(ReadAnswer(fd), "again")) << c.name;
    } else {
      EXPECT_EQ("", ReadUntilClosed(fd, 2000)) << c.name;
    }
    close(fd);
  }
}

TEST_F(ConnectionLoadTest, PipelinedRequestsAreAnsweredInOrder) {
  int fd = ConnectTo(Port());
  ASSERT_GE(fd, 0);
  std::string burst;
  for (int i = 0; i < 50; ++i) burst += EchoRequest("p" + std::to_string(i));
  // The closing GET makes 51 requests in all. Its HTML page differs from the echoes, so its place
  // at the end can be checked too.
  burst += "GET /vela/ HTTP/1.1\r\nConnection: close\r\n\r\n";
  // The whole burst is sent before anything is read, so the server has to keep requests that
  // arrive while it is still answering earlier ones.
  ASSERT_TRUE(SendAll(fd, burst));
  std::vector<std::string> answers = ReadAnswers(fd, 51);
  close(fd);
  ASSERT_EQ(51u, answers.size());
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(Echoes(answers[i], "p" + std::to_string(i))) << i;
  EXPECT_NE(std::string::npos, answers[50].find("Content-Type: text/html"));
}

TEST_F(ConnectionLoadTest, VanishingClientsCostOnlyTheirConnection) {
  // One client keeps a connection through everything the others do.
  int kept = ConnectTo(Port());
  ASSERT_GE(kept, 0);
  // At over 20000 bytes a request, twenty unread echoes come to more than 400000 bytes, far beyond
  // the 4096 asked for as receive buffer.
  std::string request = EchoRequest(std::string(20000, 'v'));
  for (int round = 0; round < 30; ++round) {
    int fd = ConnectTo(Port());
    ASSERT_GE(fd, 0);
    if (round % 3 == 0) {
      SendAll(fd, request.substr(0, request.size() / 2));  // gone mid-request
    } else {
      // Gone mid-answer: many requests, no reads, a small receive buffer.
      int small = 4096;
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      for (int i = 0; i < 20; ++i) SendAll(fd, request);
    }
    if (round % 2 == 0) {
      // Lingering for zero seconds makes close reset the connection at once. Rounds divisible by 3
      // stop mid-request and even rounds reset, so both ways of vanishing meet both ways of
      // closing.
      linger hard = {1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    close(fd);
    std::string text = "kept" + std::to_string(round);
    // A fresh text each round shows that the kept connection still gets its own answer right after
    // another client has gone.
    ASSERT_TRUE(SendAll(kept, EchoRequest(text)));
    EXPECT_TRUE(Echoes(ReadAnswer(kept), text)) << round;
  }
  close(kept);
}

TEST_F(ConnectionLoadTest, ManyConnectionsUnderLoadAllAnsweredRight) {
  // 256 keep-alive connections from 8 threads, for a bounded time; every
  // request gets its own text back. The server keeps its usual time-outs,
  // so that no connection falls idle between two rounds of its thread.
  server_.reset(new VelaServerProcess(Descriptor(), {}, 15000));
  ASSERT_NE(0, Port());
  const int kThreads = 8, kPerThread = 32;
  std::mutex firstWrongLock;
  std::string firstWrong;
  const auto kRun = std::chrono::seconds(10);
  std::atomic<long> answered(0), wrong(0);
  std::vector<std::thread> threads;
  Clock::time_point stopAt = Clock::now() + kRun;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<int> fds;
      for (int i = 0; i < kPerThread; ++i) fds.push_back(ConnectTo(Port()));
      long n = 0;
      while (Clock::now() < stopAt) {
        // A request in flight on every connection at once, then the answers.
        std::vector<std::string> texts(fds.size());
        for (size_t i = 0; i < fds.size(); ++i) {
          // The thread number keeps texts apart between threads and n keeps them apart within one,
          // as in "3-17", so an answer sent to the wrong connection cannot pass.
          texts[i] = std::to_string(t) + "-" + std::to_string(n++);
          if (fds[i] >= 0 && !SendAll(fds[i], EchoRequest(texts[i]))) {
            close(fds[i]);
            // The -1 marks the connection as lost; the loop below then counts the request as wrong
            // and connects again.
            fds[i] = -1;
          }
        }
        for (size_t i = 0; i < fds.size(); ++i) {
          std::string answer = fds[i] >= 0 ? ReadAnswer(fds[i], 20000) : "no connection";
          if (Echoes(answer, texts[i])) {
            ++answered;
            continue;
          }
          ++wrong;
          {
            // The counters are atomic, but the string is shared by all threads and needs the lock.
            // Only the first wrong answer is kept, as later ones may just follow from it.
            std::lock_guard<std::mutex> hold(firstWrongLock);
            if (firstWrong.empty()) firstWrong = texts[i] + ": [" + answer.substr(0, 300) + "]";
          }
          if (fds[i] >= 0) close(fds[i]);
          // A new connection is needed because the rest of a late answer on the old one would be
          // taken for the answer to the next request.
          fds[i] = ConnectTo(Port());
        }
      }
      for (int fd : fds)
        if (fd >= 0) close(fd);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(0, wrong.load()) << firstWrong;
  // One round over all connections gives at most 256 answers, so more than that proves that
  // connections were used again.
  EXPECT_GT(answered.load(), 256);
}

TEST_F(ConnectionLoadTest, ConnectionsBeyondTheBoundAreRefused) {
  const int kBound = 8;
  server_.reset(new VelaServerProcess(Descriptor(), {}, kReadTimeoutMs, kBound));
  ASSERT_NE(0, Port());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the start-up probe has gone
  std::vector<int> open;
  for (int i = 0; i < kBound; ++i) {
    open.push_back(ConnectTo(Port()));
    ASSERT_TRUE(SendAll(open.back(), EchoRequest("held" + std::to_string(i))));
    // A finished exchange proves that the server has taken this connection, so all 8 places are in
    // use before the extra client comes.
    EXPECT_TRUE(Echoes(ReadAnswer(open.back()), "held" + std::to_string(i)));
  }
  // One more is told so and closed; the open ones go on.
  int extra = ConnectTo(Port());
  ASSERT_GE(extra, 0);
  SendAll(extra, EchoRequest("extra"));
  EXPECT_EQ(503, StatusOf(ReadUntilClosed(extra, 3000)));
  close(extra);
  for (int i = 0; i < kBound; ++i) {
    ASSERT_TRUE(SendAll(open[i], EchoRequest("again" + std::to_string(i))));
    EXPECT_TRUE(Echoes(ReadAnswer(open[i]), "again" + std::to_string(i))) << i;
  }
  // Once one goes, a new one is taken.
  close(open.back());
  open.pop_back();
  // Leaves the server time to notice the close; until then the place still counts as taken and the
  // new client could be refused.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(Echoes(Exchange(Port(), EchoRequest("later", "close")), "later"));
  for (int fd : open) close(fd);
}

TEST_F(ConnectionLoadTest, StopSignalEndsTheServerCleanly) {
  int fd = ConnectTo(Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, EchoRequest("before stop")));
  EXPECT_TRUE(Echoes(ReadAnswer(fd), "before stop"));
  // The connection is idle but still open at this point, so stopping must not wait for the client
  // to leave.
  ASSERT_EQ(0, server_->Stop(SIGTERM));
  EXPECT_EQ("", ReadUntilClosed(fd, 3000));  // the kept connection is closed
  close(fd);
  // With no server left, TearDown has to skip its closing echo, and the empty pointer tells it so.
  server_.reset();
}

}  // namespace

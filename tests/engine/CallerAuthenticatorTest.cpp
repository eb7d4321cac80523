// Caller checks against a users file: credentials, roles, file changes.
#include <crypt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CallerAuthenticator.h"

namespace {

// alice:secret (SHA-512 crypt), bob:other (MD5 crypt).
const char kUsers[] =
    "alice:$6$velatest$m6aJQZVFwxV3Do7XBJoFYht2TmHbww1w3giRxQ3FU0l.uTtuwvl/QKaadA8gFIWGVjY2QgyK8yiC.Busrr/vh0:admin,ops\n"
    "bob:$1$xy$/kAhOdatN.bxjWVQTiVlO.:guest\r\n"
    "locked:*:admin\n"
    "no colon line\n";

class Authenticator : public ::testing::Test {
 protected:
  void SetUp() override {
    path = ::testing::TempDir() + "engine_users_" + std::to_string(getpid());
    std::ofstream(path) << kUsers;
  }
  void TearDown() override { std::remove(path.c_str()); }
  std::string path;
  std::list<VelaString> admins = {"admin"};
};

TEST_F(Authenticator, CredentialsAndRoles) {
  CallerAuthenticator check(path);
  struct Case {
    const char* header;
    CallerAuthenticator::Outcome outcome;
  } cases[] = {
      {"Basic YWxpY2U6c2VjcmV0", CallerAuthenticator::CALLER_ALLOWED},            // alice:secret
      {"basic   YWxpY2U6c2VjcmV0  ", CallerAuthenticator::CALLER_ALLOWED},        // scheme in any case
      {"Basic Ym9iOm90aGVy", CallerAuthenticator::CALLER_FORBIDDEN},              // bob holds guest only
      {"Basic YWxpY2U6d3Jvbmc=", CallerAuthenticator::CALLER_UNAUTHENTICATED},    // wrong password
      {"Basic bm9ib2R5OnNlY3JldA==", CallerAuthenticator::CALLER_UNAUTHENTICATED},// unknown user
      {"Basic bG9ja2VkOg==", CallerAuthenticator::CALLER_UNAUTHENTICATED},        // locked: empty password
      {"Bearer YWxpY2U6c2VjcmV0", CallerAuthenticator::CALLER_UNAUTHENTICATED},   // other scheme
      {"Basic !!!", CallerAuthenticator::CALLER_UNAUTHENTICATED},                 // not base64
      {"Basic", CallerAuthenticator::CALLER_UNAUTHENTICATED},
      {nullptr, CallerAuthenticator::CALLER_UNAUTHENTICATED},
      {"Basic YWxpY2U6c2VjcmV0AHg=", CallerAuthenticator::CALLER_UNAUTHENTICATED},  // "secret\0x": no cut at NUL
      {"Basic YWxpY2U6c2VjcmV0AA==", CallerAuthenticator::CALLER_UNAUTHENTICATED},  // "secret\0"
      {"Basic YWxpY2UBOnNlY3JldA==", CallerAuthenticator::CALLER_UNAUTHENTICATED},  // control char in the name
      {"Basic YWxpY2U6c2VjcmV0Cg==", CallerAuthenticator::CALLER_UNAUTHENTICATED},  // "secret\n"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.outcome, check.Check(c.header, admins)) << (c.header ? c.header : "(none)");
  }
  EXPECT_EQ(CallerAuthenticator::CALLER_ALLOWED, check.Check("Basic Ym9iOm90aGVy", {"x", "guest"}));
  EXPECT_EQ(CallerAuthenticator::CALLER_ALLOWED, check.Check(nullptr, {})) << "no roles: open service";
}

TEST_F(Authenticator, FileChangesAreSeenAndMissingFileAdmitsNobody) {
  CallerAuthenticator check(path);
  ASSERT_EQ(CallerAuthenticator::CALLER_ALLOWED, check.Check("Basic YWxpY2U6c2VjcmV0", admins));
  std::ofstream(path) << "bob:$1$xy$/kAhOdatN.bxjWVQTiVlO.:admin\n";
  EXPECT_EQ(CallerAuthenticator::CALLER_UNAUTHENTICATED, check.Check("Basic YWxpY2U6c2VjcmV0", admins));
  EXPECT_EQ(CallerAuthenticator::CALLER_ALLOWED, check.Check("Basic Ym9iOm90aGVy", admins));
  std::remove(path.c_str());
  EXPECT_EQ(CallerAuthenticator::CALLER_UNAUTHENTICATED, check.Check("Basic Ym9iOm90aGVy", admins));

  CallerAuthenticator unconfigured("");
  EXPECT_EQ(CallerAuthenticator::CALLER_UNAUTHENTICATED, unconfigured.Check("Basic Ym9iOm90aGVy", admins));
}

// Many guarded requests at once while the file is replaced under them:
// every answer is the verdict of one whole version of the file.
TEST_F(Authenticator, ConcurrentChecksWhileTheFileChanges) {
  CallerAuthenticator check(path);
  std::atomic<bool> stop{false};
  std::atomic<int> checks{0}, wrong{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&] {
      while (!stop) {
        CallerAuthenticator::Outcome outcome = check.Check("Basic Ym9iOm90aGVy", admins);
        if (outcome != CallerAuthenticator::CALLER_ALLOWED && outcome != CallerAuthenticator::CALLER_FORBIDDEN) ++wrong;
        ++checks;
      }
    });
  }
  std::string next = path + ".next";
  for (int i = 0; i < 50; ++i) {
    std::ofstream(next) << "bob:$1$xy$/kAhOdatN.bxjWVQTiVlO.:" << (i % 2 ? "guest" : "admin") << "\n";
    ASSERT_EQ(0, std::rename(next.c_str(), path.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  stop = true;
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(0, wrong.load());
  EXPECT_GT(checks.load(), 0);
}

// A FIFO or a directory in place of the file admits nobody, blocks nothing,
// and the file is read once it is a regular file again.
TEST_F(Authenticator, OnlyARegularFileIsRead) {
  CallerAuthenticator check(path);
  std::remove(path.c_str());
  ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
  EXPECT_EQ(CallerAuthenticator::CALLER_UNAUTHENTICATED, check.Check("Basic YWxpY2U6c2VjcmV0", admins));
  std::remove(path.c_str());
  ASSERT_EQ(0, mkdir(path.c_str(), 0700));
  EXPECT_EQ(CallerAuthenticator::CALLER_UNAUTHENTICATED, check.Check("Basic YWxpY2U6c2VjcmV0", admins));
  rmdir(path.c_str());
  std::ofstream(path) << kUsers;
  EXPECT_EQ(CallerAuthenticator::CALLER_ALLOWED, check.Check("Basic YWxpY2U6c2VjcmV0", admins));
}

// Unreadable at first use, then made readable without changing it: read then.
TEST_F(Authenticator, FileUnreadableAtFirstIsReadOnceFixed) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  ASSERT_EQ(0, chmod(path.c_str(), 0));
  CallerAuthenticator check(path);
  EXPECT_EQ(CallerAuthenticator::CALLER_UNAUTHENTICATED, check.Check("Basic YWxpY2U6c2VjcmV0", admins));
  ASSERT_EQ(0, chmod(path.c_str(), 0600));
  EXPECT_EQ(CallerAuthenticator::CALLER_ALLOWED, check.Check("Basic YWxpY2U6c2VjcmV0", admins));
}

// An unknown name costs a full hash check too: with a deliberately slow hash
// its refusal cannot be many times faster than a wrong password's. (The
// minimum of a few runs: a busy machine only ever makes a run slower.)
TEST_F(Authenticator, UnknownNamesCostAsMuchAsKnownOnes) {
  struct crypt_data data = {};
  std::ofstream(path) << "carol:" << crypt_r("pw", "$6$rounds=200000$slow$", &data) << ":admin\n";
  CallerAuthenticator check(path);
  auto fastest = [&](const char* header) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(CallerAuthenticator::CALLER_UNAUTHENTICATED, check.Check(header, admins));
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  };
  double known = fastest("Basic Y2Fyb2w6d3Jvbmc=");    // carol:wrong
  double unknown = fastest("Basic ZGF2ZTp3cm9uZw==");  // dave:wrong
  EXPECT_GT(unknown, known / 4) << "known " << known << " s, unknown " << unknown << " s";
}

}  // namespace

// Engine start from velacpp.conf, then requests through the front door.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "MemoryStream.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/ServeRequest.h"
#include "engine/core/StartEngine.h"
#include "engine/deploy/DeploymentConfig.h"
#include "tests/deploy/TempFolder.h"

namespace {

// Starts the engine from a temporary home folder and sends requests through ServeRequest, which
// finds the deployment by itself. The configuration file and VELA_HOME must be in place before
// StartEngine, and the globals are read after it returns. Engine state belongs to the process, so
// the second test skips itself if a deployment already exists. Even a failed start leaves a
// deployment object, without services, and requests are still answered.
TEST(StartEngine, LoadsTheConfiguredDescriptorAndServes) {
  TempFolder home;
  home.Write("velacpp.conf", "WSDDFILEPATH:conf/server.wsdd\nVELAUSERSFILE:users\n");
  ASSERT_EQ(0, system(("mkdir -p " + home.Path() + "/conf").c_str()));
  home.Write("conf/server.wsdd",
             "<deployment><service name=\"Echo\" description=\"Echoes\">"
             "<parameter name=\"className\" value=\"lib/libecho.so\"/>"
             "<parameter name=\"allowedMethods\" value=\"echoString\"/></service></deployment>");
  // Set before the threads begin, since changing the environment while another thread reads it is
  // a data race.
  ASSERT_EQ(0, setenv("VELA_HOME", home.Path().c_str(), 1));

  // A host may start the engine from several threads: it starts once, and
  // every caller returns only when it is ready.
  std::atomic<int> started{0};
  std::vector<std::thread> starters;
  for (int i = 0; i < 4; ++i) {
    starters.emplace_back([&] {
      // Checked inside the thread straight after the call: a caller let go too early would find no
      // deployment or no Echo, and the count would stay below four.
      if (StartEngine(1, "") == SUCCESS && GetDeploymentConfig() && GetDeploymentConfig()->GetService("Echo")) {
        ++started;
      }
    });
  }
  for (std::thread& starter : starters) starter.join();
  ASSERT_EQ(4, started.load());
  DeploymentConfig* first = GetDeploymentConfig();
  EXPECT_EQ(SUCCESS, StartEngine(1, ""));
  // A repeated start reports success and keeps the same object, so pointers obtained earlier still
  // refer to the running deployment.
  EXPECT_EQ(first, GetDeploymentConfig());
  ASSERT_NE(nullptr, GetEngineConfig());
  EXPECT_EQ(home.Path() + "/users", GetEngineConfig()->GetUsersFile());
  DeploymentConfig* deployment = GetDeploymentConfig();
  ASSERT_NE(nullptr, deployment);
  ServiceEntry* echo = deployment->GetService("Echo");
  ASSERT_NE(nullptr, echo);
  EXPECT_TRUE(echo->IsAllowedMethod("echoString"));
  // Library paths are resolved against the descriptor's folder, not the home folder, hence
  // conf/lib. No such library is created here, so the start succeeds without it.
  EXPECT_STREQ((home.Path() + "/conf/lib/libecho.so").c_str(), deployment->GetLibraryPath(echo->GetLibraryId()));

  MemoryStream page("/vela/", REQUEST_GET);
  EXPECT_EQ(SUCCESS, ServeRequest(&page.stream));
  EXPECT_NE(std::string::npos, page.Text().find("<td>Echoes</td>"));

  // A POST is always answered: one head, then an envelope carrying a fault.
  MemoryStream post("/vela/Echo", REQUEST_POST, {{"SOAPAction", "\"Echo\""}});
  // The return value is left unchecked; what counts is the answer sent, with an empty body and no
  // library file to call.
  ServeRequest(&post.stream);
  EXPECT_EQ(1, post.headerCalls);
  EXPECT_FALSE(post.textBeforeHeaders);
  EXPECT_EQ(500, post.status);
  EXPECT_NE(std::string::npos, post.Text().find("Fault"));
}

TEST(StartEngine, MissingDescriptorIsReported) {
  // The engine starts once per process; ctest runs every test on its own.
  if (GetDeploymentConfig()) GTEST_SKIP() << "engine already started in this process";
  TempFolder home;
  home.Write("velacpp.conf", "WSDDFILEPATH:missing.wsdd\n");
  ASSERT_EQ(0, setenv("VELA_HOME", home.Path().c_str(), 1));
  EXPECT_EQ(FAIL, StartEngine(1, ""));
  ASSERT_NE(nullptr, GetDeploymentConfig());
  // Null rather than empty, because no descriptor was read; this is what selects the not-found
  // page below.
  EXPECT_EQ(nullptr, GetDeploymentConfig()->GetServices());

  MemoryStream page("/vela/", REQUEST_GET);
  EXPECT_EQ(FAIL, ServeRequest(&page.stream));
  EXPECT_NE(std::string::npos, page.Text().find("Deployment Descripter Not Found"));

  // A POST without any deployment still gets its one head with status 500.
  MemoryStream post("/vela/Echo", REQUEST_POST);
  ServeRequest(&post.stream);
  EXPECT_EQ(1, post.headerCalls);
  EXPECT_EQ(500, post.status);
}

}  // namespace

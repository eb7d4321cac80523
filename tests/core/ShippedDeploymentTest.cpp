// The build tree's copy of the shipped deployment: its configuration finds its
// descriptor, and the descriptor deploys the interop services and the calculator
// with their libraries.
#include <gtest/gtest.h>

#include "engine/core/EngineConfig.h"
#include "engine/deploy/DeploymentConfig.h"

namespace {

// Follows the shipped files from configuration to descriptor to library paths. EngineConfig is
// built from the deployment folder and names the descriptor, DeploymentConfig loads it, and the
// library id of each listed service is turned back into a path. The paths are compared as text,
// under the folder's lib directory.
TEST(ShippedDeployment, ConfigurationAndDescriptorAgree) {
  const std::string home = VELA_DEPLOY_DIR;
  EngineConfig config(home.c_str());
  EXPECT_EQ(home + "/server.wsdd", config.GetWsddFilePath());
  EXPECT_EQ(home + "/users", config.GetUsersFile());

  DeploymentConfig deployment;
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(config.GetWsddFilePath()));
  ASSERT_NE(nullptr, deployment.GetServices());
  for (const char* name : {"mirrorone", "mirrortwo", "calculator"}) {
    const ServiceEntry* service = deployment.GetService(name);
    ASSERT_NE(nullptr, service) << name;
    // The default text here would mean that the descriptor gives the service no description.
    EXPECT_NE("No description provided", service->GetDescription()) << name;
    EXPECT_FALSE(service->GetAllowedMethods().empty()) << name;
    // The id must resolve to a full path: calculator gives lib/libcalculator.so under home.
    EXPECT_EQ(home + "/lib/lib" + name + ".so", deployment.GetLibraryPath(service->GetLibraryId())) << name;
  }
  EXPECT_TRUE(deployment.GetService("mirrorone")->IsAllowedMethod("echoString"));
  ASSERT_NE(nullptr, deployment.GetGlobalRequestHandlers());
  // Looks at the first handler of the flow only.
  EXPECT_EQ(home + "/lib/libhookone.so",
            deployment.GetLibraryPath(deployment.GetGlobalRequestHandlers()->front()->GetLibraryId()));
  ASSERT_NE(nullptr, deployment.GetGlobalResponseHandlers());
  EXPECT_EQ(home + "/lib/libhooktwo.so",
            deployment.GetLibraryPath(deployment.GetGlobalResponseHandlers()->front()->GetLibraryId()));
}

}  // namespace

// A request engine in-process for tests: a deployment written to a
// temporary descriptor, pools of the test's own, and POSTs served through
// in-memory transport callbacks.
#ifndef VELA_TESTS_ENGINE_ENGINEFIXTURE_H
#define VELA_TESTS_ENGINE_ENGINEFIXTURE_H

#include <string>

#include <gtest/gtest.h>

#include "engine/core/AppScopePool.h"
#include "engine/core/CallerAuthenticator.h"
#include "engine/core/DeSerializerPool.h"
#include "engine/core/Engine.h"
#include "engine/core/HandlerPool.h"
#include "engine/core/LibraryLoader.h"
#include "engine/core/RequestScopePool.h"
#include "engine/core/SerializerPool.h"
#include "engine/core/SessionScopePool.h"
#include "engine/deploy/DeploymentConfig.h"

// One request body in, what the engine answered out.
struct Exchange {
  std::string body;
  std::string answer;
  int headerCalls = 0;
  int status = 0;  // the HTTP status
};

class EngineFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();

  // Loads `deploymentText` from a descriptor named after `name`; callers are
  // checked against `usersFile` (empty: nobody can authenticate).
  EngineFixture(const std::string& name, const std::string& deploymentText, const std::string& usersFile = "");
  ~EngineFixture() override;

  // Serves one POST through a fresh engine over the fixture's parts, the way
  // the front door does. Returns what the engine's Process returned, -100
  // when the engine does not start.
  int PostTo(Exchange* exchange, const char* uri, const char* sessionId, const char* authorization = nullptr);

  DeploymentConfig deployment;
  LibraryLoader loader;
  AppScopePool application;
  SessionScopePool session;
  RequestScopePool request;
  HandlerPool handlers;
  SerializerPool serializers;
  DeSerializerPool deserializers;
  CallerAuthenticator authenticator;
  EngineParts parts;
  std::string descriptor;
};

#endif

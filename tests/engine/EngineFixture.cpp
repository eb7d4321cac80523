/*
 * Builds a set of engine parts for one test and serves POSTs through it in memory. The constructor
 * writes the deployment text to a descriptor, loads it and points `parts` at the fixture's own
 * members. PostTo hands those parts to a new engine for each request, so what one request leaves
 * in the pools is there for the next. The loader asks the deployment for library paths, and the
 * destructor deletes the descriptor.
 */
#include "tests/engine/EngineFixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>

#include "engine/core/ServerEngine.h"
#include "tests/core/MemoryStream.h"

void EngineFixture::SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }

EngineFixture::EngineFixture(const std::string& name, const std::string& deploymentText,
                             const std::string& usersFile)
    : loader([this](int id, std::string* path) {
        const VelaChar* found = deployment.GetLibraryPath(id);
        if (found) *path = found;
        return found != nullptr;
      }),
      application(loader),
      session(loader),
      request(loader),
      handlers(application, session, request),
      authenticator(usersFile) {
  // The process id keeps test processes running side by side from sharing a descriptor.
  descriptor = ::testing::TempDir() + name + "_" + std::to_string(getpid()) + ".wsdd";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // LoadDeployment reads it.
  std::ofstream(descriptor) << deploymentText;
  EXPECT_EQ(0, deployment.LoadDeployment(descriptor));
  parts.deployment = &deployment;
  parts.serializers = &serializers;
  parts.deserializers = &deserializers;
  parts.handlers = &handlers;
  parts.authenticator = &authenticator;
}

EngineFixture::~EngineFixture() { std::remove(descriptor.c_str()); }

int EngineFixture::PostTo(Exchange* exchange, const char* uri, const char* sessionId, const char* authorization) {
  std::vector<HeaderPair> headers;
  if (authorization) headers.push_back({"Authorization", authorization});
  // The body moves in and back out, so that serving copies none of it.
  MemoryStream memory(uri, REQUEST_POST, std::move(headers), std::move(exchange->body));
  memory.stream.sessionId = sessionId;
  ServerEngine engine(parts);
  int result = -100;
  if (engine.Initialize() == 0) {
    result = engine.Process(&memory.stream);
  } else {
    ADD_FAILURE() << "the engine did not start";
  }
  exchange->body = std::move(memory.body);
  exchange->answer = memory.Text();
  exchange->headerCalls = memory.headerCalls;
  exchange->status = memory.stream.responseStatus;
  return result;
}

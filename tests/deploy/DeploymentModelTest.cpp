// Deployment model: entry defaults, name tables, look-ups and flows.
#include <gtest/gtest.h>

#include "engine/deploy/DeploymentConfig.h"

namespace {

// Checks the deployment model on objects built by hand, without a descriptor file. Tests set up
// entries and hand them to AddService or AddHandler, then look them up again through
// DeploymentConfig. Service table, flows and parameters are null until something is first added,
// and tests rely on the difference between null and empty. Names and keywords are matched exactly,
// letter case included.
ServiceEntry* NewService(const char* name) {
  ServiceEntry* service = new ServiceEntry;
  service->SetName(name);
  return service;
}

TEST(HandlerEntry, Defaults) {
  HandlerEntry entry;
  EXPECT_EQ(0, entry.GetLibraryId());
  EXPECT_EQ(SCOPE_REQUEST, entry.GetScope());
  EXPECT_EQ("", entry.GetName());
  EXPECT_EQ("No description provided", entry.GetDescription());
  EXPECT_EQ(nullptr, entry.GetParameters());
  entry.AddParameter("a", "1");
  // Adding a name again replaces its value, so the second call wins.
  entry.AddParameter("a", "2");
  ASSERT_NE(nullptr, entry.GetParameters());
  EXPECT_EQ("2", entry.GetParameters()->at("a"));
}

TEST(HandlerEntry, ScopeTextsAreExact) {
  // An unknown text gives request scope instead of an error; a capital letter or a trailing blank
  // is enough to make it unknown.
  const struct {
    const char* text;
    int scope;
  } cases[] = {{"application", SCOPE_APPLICATION}, {"session", SCOPE_SESSION},
               {"request", SCOPE_REQUEST},         {"Session", SCOPE_REQUEST},
               {"application ", SCOPE_REQUEST},    {"", SCOPE_REQUEST}};
  for (const auto& c : cases) {
    // A new entry for each case, so no scope carries over from the one before.
    HandlerEntry entry;
    entry.SetScope(c.text);
    EXPECT_EQ(c.scope, entry.GetScope()) << c.text;
  }
}

TEST(ServiceEntry, ProviderTextsAreExact) {
  // Each known text has its own number from 1 to 5. Others give 0, including known ones in lower
  // case.
  const struct {
    const char* text;
    int provider;
  } cases[] = {{"C:RPC", 1},  {"CPP:RPC", 2},      {"C:DOCUMENT", 3}, {"CPP:DOCUMENT", 4},
               {"COM", 5},    {"java:RPC", 0},     {"cpp:rpc", 0},    {"", 0}};
  for (const auto& c : cases) {
    ServiceEntry entry;
    entry.SetProvider(c.text);
    EXPECT_EQ(c.provider, entry.GetProvider()) << c.text;
  }
}

TEST(ServiceEntry, AllowedMethodsAreExactNames) {
  ServiceEntry service;
  // An empty list allows nothing; a service has to name its methods before they can be called.
  EXPECT_FALSE(service.IsAllowedMethod("echoString"));
  EXPECT_FALSE(service.IsAllowedMethod(""));
  service.AddAllowedMethod("echoString");
  EXPECT_TRUE(service.IsAllowedMethod("echoString"));
  EXPECT_FALSE(service.IsAllowedMethod("echostring"));
  EXPECT_FALSE(service.IsAllowedMethod("echoStrin"));
  EXPECT_FALSE(service.IsAllowedMethod("echoStringX"));
  service.AddAllowedMethod("echoInt");
  // The list keeps the order of adding; sorted by name, echoInt would come first.
  EXPECT_EQ((std::list<VelaString>{"echoString", "echoInt"}), service.GetAllowedMethods());
}

TEST(ServiceEntry, FlowsCountTheirHandlers) {
  ServiceEntry service;
  EXPECT_EQ(nullptr, service.GetRequestHandlers());
  // The result is the new length of that flow. Request and response are counted apart, so the
  // first response handler gives 1 although two request handlers are already there.
  EXPECT_EQ(1, service.AddHandler(true, new HandlerEntry));
  EXPECT_EQ(2, service.AddHandler(true, new HandlerEntry));
  EXPECT_EQ(1, service.AddHandler(false, new HandlerEntry));
  EXPECT_EQ(2u, service.GetRequestHandlers()->size());
  EXPECT_EQ(1u, service.GetResponseHandlers()->size());
}

TEST(DeploymentConfig, EmptyUntilSomethingIsDeployed) {
  DeploymentConfig deployment;
  EXPECT_EQ(nullptr, deployment.GetServices());
  EXPECT_EQ(nullptr, deployment.GetService("Echo"));
  EXPECT_EQ(nullptr, deployment.GetLibraryPath(1));
  EXPECT_EQ(nullptr, deployment.GetGlobalRequestHandlers());
  EXPECT_EQ(nullptr, deployment.GetTransportRequestHandlers(TRANSPORT_HTTP));
  // The path is an empty string and not null, unlike the look-ups above.
  EXPECT_EQ("", deployment.GetDescriptorPath());
}

TEST(DeploymentConfig, ServicesByExactNameAndReplacedUnderTheirName) {
  DeploymentConfig deployment;
  ServiceEntry* first = NewService("Echo");
  deployment.AddService(first);
  EXPECT_EQ(first, deployment.GetService("Echo"));
  EXPECT_EQ(nullptr, deployment.GetService("echo"));
  ServiceEntry* second = NewService("Echo");
  deployment.AddService(second);
  EXPECT_EQ(second, deployment.GetService("Echo"));
  // The second Echo takes the place of the first, so the table does not grow.
  EXPECT_EQ(1u, deployment.GetServices()->size());
  // The replaced entry stays usable for whoever still holds it.
  EXPECT_EQ("Echo", first->GetName());

  EXPECT_EQ(SUCCESS, deployment.RemoveService("Echo"));
  EXPECT_EQ(nullptr, deployment.GetService("Echo"));
  // Removing a name that is no longer there fails and changes nothing.
  EXPECT_EQ(FAIL, deployment.RemoveService("Echo"));
  // After the last removal the table stays as an empty one, while a deployment that never had a
  // service gives null.
  ASSERT_NE(nullptr, deployment.GetServices());
  EXPECT_TRUE(deployment.GetServices()->empty());
}

TEST(DeploymentConfig, HandlerFlowsByPlaceAndTransport) {
  DeploymentConfig deployment;
  HandlerEntry* globalRequest = new HandlerEntry;
  HandlerEntry* httpResponse = new HandlerEntry;
  HandlerEntry* smtpRequest = new HandlerEntry;
  // For a global handler the transport argument has no effect: this one lands in the global flow,
  // and the SMTP request flow checked at the end begins with smtpRequest.
  deployment.AddHandler(true, true, globalRequest, TRANSPORT_SMTP);
  deployment.AddHandler(false, false, httpResponse, TRANSPORT_HTTP);
  deployment.AddHandler(false, true, smtpRequest, TRANSPORT_SMTP);
  ASSERT_NE(nullptr, deployment.GetGlobalRequestHandlers());
  EXPECT_EQ(globalRequest, deployment.GetGlobalRequestHandlers()->front());
  // Adding to one flow does not create its counterpart, so the global response flow is still null.
  EXPECT_EQ(nullptr, deployment.GetGlobalResponseHandlers());
  ASSERT_NE(nullptr, deployment.GetTransportResponseHandlers(TRANSPORT_HTTP));
  EXPECT_EQ(httpResponse, deployment.GetTransportResponseHandlers(TRANSPORT_HTTP)->front());
  EXPECT_EQ(nullptr, deployment.GetTransportRequestHandlers(TRANSPORT_HTTP));
  EXPECT_EQ(smtpRequest, deployment.GetTransportRequestHandlers(TRANSPORT_SMTP)->front());
}

TEST(DeploymentConfig, ReservedAdministrationSlotAnswersZero) {
  DeploymentConfig deployment;
  // Called through the interface, as by a caller that knows nothing of DeploymentConfig.
  IDeploymentAdmin* admin = &deployment;
  EXPECT_EQ(0, admin->Reserved());
}

}  // namespace

// Descriptor reader: levels, flows, parameters, library ids and failures.
#include <gtest/gtest.h>

#include "engine/deploy/DeploymentConfig.h"
#include "TempFolder.h"

namespace {

// Feeds small descriptors to a DeploymentConfig and checks the services, handler lists, parameters
// and library ids that come out. Load() wraps a fragment in a root element, writes it to the
// fixture's folder and loads it; tests that need another root or broken text write their own file.
// Each test gets a new fixture, so its library ids start at 1, but within one test a second load
// on the same object is a reload and what it leaves in place stays visible. Tests that need an
// untouched configuration create a separate one.
class WsddReaderTest : public ::testing::Test {
 protected:
  // Loads `body` wrapped in a deployment root.
  int Load(const std::string& body, const char* root = "deployment") {
    // The body is inserted as markup, without escaping, and inherits the default namespace
    // declared on the root.
    std::string text = std::string("<?xml version=\"1.0\"?><") + root +
                       " xmlns=\"http://vela.example.org/vela/wsdd/\">" + body + "</" + root + ">";
    return deployment_.LoadDeployment(folder_.Write("server.wsdd", text));
  }
  std::string Lib(const char* name) const { return folder_.Path() + "/" + name; }
  int IdOf(const char* service) const {
    const ServiceEntry* entry = deployment_.GetService(service);
    // A missing service gives -1, so a comparison fails with a readable value instead of
    // dereferencing null.
    return entry ? entry->GetLibraryId() : -1;
  }

  // Declared before deployment_, so it is destroyed after it and the files outlast the
  // configuration.
  TempFolder folder_;
  DeploymentConfig deployment_;
};

TEST_F(WsddReaderTest, ServiceWithParametersAndAttributes) {
  ASSERT_EQ(SUCCESS, Load("<service name=\"Echo\" provider=\"CPP:RPC\" description=\"Echoes\">"
                          "<parameter name=\"className\" value=\"lib/libecho.so\"/>"
                          "<parameter name=\"allowedMethods\" value=\"echoString echoInt \"/>"
                          "<parameter name=\"scope\" value=\"application\"/>"
                          "<parameter name=\"allowedRoles\" value=\"admin,user\"/>"
                          "<parameter name=\"colour\" value=\"blue\"/>"
                          "</service>"));
  const ServiceEntry* echo = deployment_.GetService("Echo");
  ASSERT_NE(nullptr, echo);
  EXPECT_EQ(PROVIDER_CPP_RPC, echo->GetProvider());
  EXPECT_EQ("Echoes", echo->GetDescription());
  // The entry keeps the path as written in the descriptor, while GetLibraryPath() on the
  // configuration gives it resolved against the descriptor's folder.
  EXPECT_EQ("lib/libecho.so", echo->GetLibraryPath());
  EXPECT_EQ(1, echo->GetLibraryId());
  EXPECT_STREQ(Lib("lib/libecho.so").c_str(), deployment_.GetLibraryPath(1));
  // The blank at the end of the value adds no empty method name.
  EXPECT_EQ((std::list<VelaString>{"echoString", "echoInt"}), echo->GetAllowedMethods());
  EXPECT_EQ(SCOPE_APPLICATION, echo->GetScope());
  EXPECT_EQ((std::list<VelaString>{"admin", "user"}), echo->GetAllowedRoles());
  ASSERT_NE(nullptr, echo->GetParameters());
  // Of the five parameters, className, allowedMethods, scope and allowedRoles have fields of their
  // own. Only "colour" is left in the parameter map.
  EXPECT_EQ(1u, echo->GetParameters()->size());
  EXPECT_EQ("blue", echo->GetParameters()->at("colour"));
  EXPECT_EQ(deployment_.GetDescriptorPath(), folder_.Path() + "/server.wsdd");
}

TEST_F(WsddReaderTest, MethodAndRoleLists) {
  // Each blank ends a name, even an empty one, while an empty rest at the end is dropped: "a  b"
  // gives "a", "" and "b", but "a b " gives just two names. A "*" anywhere empties the whole list,
  // so "a * b" gives no names at all.
  const struct {
    const char* methods;
    std::list<VelaString> expected;
  } cases[] = {
      {"a b", {"a", "b"}},  {"a b ", {"a", "b"}},   {"a  b", {"a", "", "b"}},
      {"*", {}},            {"a * b", {}},          {"", {}},
      {" a", {"", "a"}},
  };
  for (const auto& c : cases) {
    // A new configuration for each case, so no list can be left over from the case before.
    DeploymentConfig fresh;
    std::string text = std::string("<deployment><service name=\"S\"><parameter name=\"allowedMethods\" value=\"") +
                       c.methods + "\"/><parameter name=\"allowedRoles\" value=\"x,y,\"/></service></deployment>";
    ASSERT_EQ(SUCCESS, fresh.LoadDeployment(folder_.Write("lists.wsdd", text)));
    ASSERT_NE(nullptr, fresh.GetService("S"));
    // The quotes in the failure message make leading and trailing blanks visible.
    EXPECT_EQ(c.expected, fresh.GetService("S")->GetAllowedMethods()) << '"' << c.methods << '"';
    // Roles are separated by commas, and the comma at the end adds no empty role.
    EXPECT_EQ((std::list<VelaString>{"x", "y"}), fresh.GetService("S")->GetAllowedRoles());
  }
}

TEST_F(WsddReaderTest, LaterServiceOfTheSameNameWins) {
  ASSERT_EQ(SUCCESS, Load("<service name=\"Echo\" description=\"first\"/>"
                          "<service name=\"Echo\" description=\"second\"/>"));
  EXPECT_EQ("second", deployment_.GetService("Echo")->GetDescription());
  // The second entry replaces the first in the table instead of standing beside it.
  EXPECT_EQ(1u, deployment_.GetServices()->size());
}

TEST_F(WsddReaderTest, LibraryIdsFollowFirstAppearanceAndAreShared) {
  ASSERT_EQ(SUCCESS,
            Load("<handler type=\"lib/libskipped.so\"/>"
                 "<service name=\"B\"><parameter name=\"className\" value=\"lib/libb.so\"/></service>"
                 "<service name=\"A\"><parameter name=\"className\" value=\"lib/liba.so\"/>"
                 "<requestFlow><handler type=\"lib/libb.so\"/></requestFlow></service>"
                 "<service name=\"C\"><parameter name=\"className\" value=\"/abs/libb.so\"/></service>"
                 "<service name=\"D\"><parameter name=\"className\" value=\"lib/liba.so\"/></service>"));
  // The deployment-level handler is discarded but its library took id 1.
  EXPECT_STREQ(Lib("lib/libskipped.so").c_str(), deployment_.GetLibraryPath(1));
  // Ids follow the order of the text: libskipped.so takes 1, libb.so 2 and liba.so 3. The handler
  // inside A reuses 2 and D reuses 3. C gets 4 although its file name is also libb.so, because its
  // full path differs.
  EXPECT_EQ(2, IdOf("B"));
  EXPECT_EQ(3, IdOf("A"));
  EXPECT_EQ(4, IdOf("C"));
  EXPECT_EQ(3, IdOf("D"));
  EXPECT_EQ(2, deployment_.GetService("A")->GetRequestHandlers()->front()->GetLibraryId());
  EXPECT_STREQ("/abs/libb.so", deployment_.GetLibraryPath(4));
  // Ids 1 to 4 are in use here. The numbers on either side, 0 and 5, must give null rather than a
  // path.
  EXPECT_EQ(nullptr, deployment_.GetLibraryPath(5));
  EXPECT_EQ(nullptr, deployment_.GetLibraryPath(0));
  // A handler outside any flow joins no list, and a list without handlers is reported as null, not
  // as an empty list.
  EXPECT_EQ(nullptr, deployment_.GetGlobalRequestHandlers());
}

TEST_F(WsddReaderTest, FlowsLandInTheirLists) {
  ASSERT_EQ(SUCCESS,
            Load("<globalConfiguration><parameter name=\"x\" value=\"y\"/>"
                 "<requestFlow name=\"ignored\"><handler type=\"g1\" description=\"first\">"
                 "<parameter name=\"scope\" value=\"session\"/><parameter name=\"opt\" value=\"1\"/></handler>"
                 "<chain/><handler type=\"g2\"/></requestFlow>"
                 "<responseFlow><parameter name=\"stray\" value=\"v\"/><handler type=\"g3\"/></responseFlow>"
                 "</globalConfiguration>"
                 "<transport name=\"http\"><requestFlow><handler type=\"t1\"/></requestFlow></transport>"
                 "<transport name=\"smtp\"><responseFlow><handler type=\"t2\"/></responseFlow></transport>"
                 "<transport name=\"ftp\"><responseFlow><handler type=\"t3\"/></responseFlow></transport>"
                 "<service name=\"S\"><requestFlow><handler type=\"s1\"/></requestFlow>"
                 "<responseFlow><handler type=\"s2\"/><handler type=\"s3\"/></responseFlow></service>"));
  const HandlerList* global = deployment_.GetGlobalRequestHandlers();
  ASSERT_NE(nullptr, global);
  // The <chain/> between the two handlers adds nothing and does not end the flow, otherwise g2
  // would be missing.
  ASSERT_EQ(2u, global->size());
  const HandlerEntry* g1 = global->front();
  EXPECT_EQ("g1", g1->GetLibraryPath());
  EXPECT_EQ("first", g1->GetDescription());
  // The scope parameter sets the handler's scope, while "opt" has no field of its own and stays in
  // the parameter map.
  EXPECT_EQ(SCOPE_SESSION, g1->GetScope());
  ASSERT_NE(nullptr, g1->GetParameters());
  EXPECT_EQ("1", g1->GetParameters()->at("opt"));
  EXPECT_EQ("g2", global->back()->GetLibraryPath());

  const HandlerList* globalResponse = deployment_.GetGlobalResponseHandlers();
  ASSERT_NE(nullptr, globalResponse);
  ASSERT_EQ(1u, globalResponse->size());
  // The stray parameter stands in the flow before g3 and must not be attached to it. A handler
  // without parameters has a null map.
  EXPECT_EQ(nullptr, globalResponse->front()->GetParameters());

  ASSERT_NE(nullptr, deployment_.GetTransportRequestHandlers(TRANSPORT_HTTP));
  EXPECT_EQ("t1", deployment_.GetTransportRequestHandlers(TRANSPORT_HTTP)->front()->GetLibraryPath());
  ASSERT_NE(nullptr, deployment_.GetTransportResponseHandlers(TRANSPORT_SMTP));
  EXPECT_EQ("t2", deployment_.GetTransportResponseHandlers(TRANSPORT_SMTP)->front()->GetLibraryPath());
  // An unknown transport name keeps the http code.
  ASSERT_NE(nullptr, deployment_.GetTransportResponseHandlers(TRANSPORT_HTTP));
  // The real http transport above has only a request flow, so t3 is the first entry in the http
  // response list.
  EXPECT_EQ("t3", deployment_.GetTransportResponseHandlers(TRANSPORT_HTTP)->front()->GetLibraryPath());

  const ServiceEntry* service = deployment_.GetService("S");
  ASSERT_NE(nullptr, service);
  EXPECT_EQ(1u, service->GetRequestHandlers()->size());
  EXPECT_EQ(2u, service->GetResponseHandlers()->size());
  EXPECT_EQ("s3", service->GetResponseHandlers()->back()->GetLibraryPath());
}

TEST_F(WsddReaderTest, UnknownNestedElementEndsTheEnclosingLevel) {
  // </unknown> ends the globalConfiguration, </globalConfiguration> then
  // ends the deployment, and the service after it is not read.
  ASSERT_EQ(SUCCESS, Load("<globalConfiguration><unknown/></globalConfiguration>"
                          "<service name=\"Late\"/>"));
  // The load still reports success, so a caller gets no sign from the return code that the rest of
  // the file was passed over.
  EXPECT_EQ(nullptr, deployment_.GetService("Late"));

  DeploymentConfig fresh;
  ASSERT_EQ(SUCCESS, fresh.LoadDeployment(folder_.Write(
                         "nested.wsdd", "<deployment><service name=\"S\"><unknown><deeper/></unknown>"
                                        "<parameter name=\"allowedMethods\" value=\"m\"/></service>"
                                        "<service name=\"T\"/></deployment>")));
  // Inside a service an unknown element does not end it.
  ASSERT_NE(nullptr, fresh.GetService("S"));
  // The parameter comes after the unknown element and its nested child, and still reaches S.
  EXPECT_TRUE(fresh.GetService("S")->IsAllowedMethod("m"));
  EXPECT_NE(nullptr, fresh.GetService("T"));
}

TEST_F(WsddReaderTest, NamesAreLocalAndCaseSensitive) {
  ASSERT_EQ(SUCCESS, deployment_.LoadDeployment(folder_.Write(
                         "ns.wsdd", "<w:deployment xmlns:w=\"urn:any\" xmlns:v=\"urn:other\">"
                                    "<v:service name=\"Prefixed\"/><service name=\"Plain\"/>"
                                    "<Service name=\"Capital\"/></w:deployment>")));
  // Elements are matched by local name: neither the prefixes nor the namespaces bound to them make
  // a difference.
  EXPECT_NE(nullptr, deployment_.GetService("Prefixed"));
  EXPECT_NE(nullptr, deployment_.GetService("Plain"));
  // The capitalised element stands last, so this test does not depend on how reading continues
  // after it.
  EXPECT_EQ(nullptr, deployment_.GetService("Capital"));
}

TEST_F(WsddReaderTest, UndeploymentRootIsReadAlike) {
  ASSERT_EQ(SUCCESS, Load("<service name=\"Echo\"/>", "undeployment"));
  // The root name does not turn loading into removal: the service listed under it is deployed.
  EXPECT_NE(nullptr, deployment_.GetService("Echo"));
}

TEST_F(WsddReaderTest, LongTextsAreKeptWhole) {
  std::string longName(5000, 'n');
  std::string longPath = "lib/" + std::string(3000, 'p') + ".so";
  // The name has 5000 characters and the path 3007, so a fixed-size buffer or a parser handing
  // over text in pieces would show as a shortened value.
  ASSERT_EQ(SUCCESS, Load("<service name=\"" + longName + "\" description=\"a&amp;b &lt;c&gt;\">"
                          "<parameter name=\"className\" value=\"" + longPath + "\"/></service>"));
  const ServiceEntry* service = deployment_.GetService(longName);
  ASSERT_NE(nullptr, service);
  EXPECT_EQ(longPath, service->GetLibraryPath());
  // The entry holds the decoded characters, not the entity references.
  EXPECT_EQ("a&b <c>", service->GetDescription());
}

TEST_F(WsddReaderTest, BrokenDescriptorsChangeNothing) {
  // Gives the failing loads below something to leave intact.
  ASSERT_EQ(SUCCESS, Load("<service name=\"Kept\"/>"));
  // In the first case service A is complete before the text breaks off, so its absence shows that
  // nothing is published until the whole file has been parsed. The last case has a complete first
  // root, and the second one makes it malformed.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"cut.wsdd", "<deployment><service name=\"A\"/><service name=\"B\">"},
      {"garbage.wsdd", "\x01\x02 not xml at all"},
      {"empty.wsdd", ""},
      {"twoRoots.wsdd", "<deployment/><deployment><service name=\"C\"/></deployment>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FAIL, deployment_.LoadDeployment(folder_.Write(c.name, c.text))) << c.name;
    EXPECT_EQ(nullptr, deployment_.GetService("A")) << c.name;
    EXPECT_EQ(nullptr, deployment_.GetService("C")) << c.name;
    EXPECT_NE(nullptr, deployment_.GetService("Kept")) << c.name;
  }
  EXPECT_EQ(FAIL, deployment_.LoadDeployment(folder_.Path() + "/missing.wsdd"));
  // The descriptor path follows the latest attempt even when that fails, while the services remain
  // those of the last successful load.
  EXPECT_EQ(folder_.Path() + "/missing.wsdd", deployment_.GetDescriptorPath());
  // Passing the folder itself, which exists but is not a file, must fail as well.
  EXPECT_EQ(FAIL, deployment_.LoadDeployment(folder_.Path()));
  EXPECT_EQ(1u, deployment_.GetServices()->size());
}

TEST_F(WsddReaderTest, NothingReadLeavesNoServiceTable) {
  DeploymentConfig fresh;
  EXPECT_EQ(FAIL, fresh.LoadDeployment(folder_.Path() + "/missing.wsdd"));
  EXPECT_EQ(nullptr, fresh.GetServices());
  // Well-formed XML under an unfamiliar root loads successfully but deploys nothing, not even the
  // service inside it.
  EXPECT_EQ(SUCCESS, fresh.LoadDeployment(folder_.Write("other.wsdd", "<other><service name=\"X\"/></other>")));
  // The table is null rather than empty, so callers must check the pointer before using it.
  EXPECT_EQ(nullptr, fresh.GetServices());
}

TEST_F(WsddReaderTest, ExternalEntitiesAreNotRead) {
  folder_.Write("secret.txt", "secret");
  std::string text = "<?xml version=\"1.0\"?><!DOCTYPE deployment [<!ENTITY x SYSTEM \"file://" +
                     folder_.Path() + "/secret.txt\">]><deployment><service name=\"S\" description=\"&x;\"/></deployment>";
  // The result is not checked: refusing the document and leaving the entity out are both
  // acceptable.
  deployment_.LoadDeployment(folder_.Write("entity.wsdd", text));
  const ServiceEntry* service = deployment_.GetService("S");
  // There is no service if the document was refused, and then there is no description to look at.
  if (service) {
    EXPECT_EQ(std::string::npos, service->GetDescription().find("secret"));
  }
}

TEST_F(WsddReaderTest, EntityExpansionIsBounded) {
  std::string text = "<?xml version=\"1.0\"?><!DOCTYPE deployment [<!ENTITY e0 \"xxxxxxxxxx\">";
  // Each entity refers ten times to the one before. e0 has 10 characters, e1 100, and e9 would
  // reach 10,000,000,000, from a file of less than a kilobyte.
  for (int i = 1; i < 10; ++i) {
    std::string previous = "&e" + std::to_string(i - 1) + ";";
    text += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) text += previous;
    text += "\">";
  }
  text += "]><deployment><service name=\"S\" description=\"&e9;\"/></deployment>";
  // The load has to fail outright; a service with a shortened description would not do.
  EXPECT_EQ(FAIL, deployment_.LoadDeployment(folder_.Write("laughs.wsdd", text)));
  EXPECT_EQ(nullptr, deployment_.GetService("S"));
}

}  // namespace

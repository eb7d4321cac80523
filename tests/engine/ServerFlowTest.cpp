// The request flow end to end: vela_server on a real socket, a deployment
// of test libraries and the sample hooks, HTTP requests as clients send them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServerProcess.h"

namespace {

const char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";

std::string Envelope(const std::string& ns, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E:Envelope xmlns:E=\"" + ns +
         "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><E:Body>" + body + "</E:Body></E:Envelope>";
}

std::string Call(const std::string& method, const std::string& argument = std::string(), const char* ns = kSoap11) {
  std::string parameter =
      argument.empty() ? "" : "<inputString xsi:type=\"xsd:string\">" + argument + "</inputString>";
  return Envelope(ns, "<m:" + method + " xmlns:m=\"http://soapinterop.org/\">" + parameter + "</m:" + method + ">");
}

std::string Trace(const std::string& label) {
  return "<handler type=\"" ENGINE_TRACE_LIB "\"><parameter name=\"label\" value=\"" + label +
         "\"/><parameter name=\"trace\" value=\"@HOME@/trace\"/></handler>";
}
std::string Failing(const std::string& label) {
  return "<handler type=\"" ENGINE_FAILHANDLER_LIB "\"><parameter name=\"label\" value=\"" + label +
         "\"/><parameter name=\"trace\" value=\"@HOME@/trace\"/></handler>";
}
const std::string kHookOne = "<handler type=\"" HOOKONE_LIB "\"><parameter name=\"colour\" value=\"blue\"/></handler>";
const std::string kHookTwo = "<handler type=\"" HOOKTWO_LIB "\"/>";

std::string Service(const std::string& name, const std::string& library, const std::string& methods,
                    const std::string& inner = std::string()) {
  return "<service name=\"" + name + "\" provider=\"CPP:RPC\"><parameter name=\"className\" value=\"" + library +
         "\"/><parameter name=\"allowedMethods\" value=\"" + methods + "\"/>" + inner + "</service>";
}

std::string Flows(const std::string& request, const std::string& response) {
  return "<requestFlow>" + request + "</requestFlow><responseFlow>" + response + "</responseFlow>";
}

// Global, transport and service flows with tracing handlers and the hooks,
// and one service for each way a request can fail.
std::string FlowDeployment() {
  return "<deployment xmlns=\"http://vela.example.org/vela/wsdd/\">"
         "<globalConfiguration>" + Flows(Trace("G") + kHookOne, Trace("g") + kHookTwo) + "</globalConfiguration>"
         "<transport name=\"http\">" + Flows(Trace("T") + kHookTwo, Trace("t") + kHookOne) + "</transport>" +
         Service("Echo", ENGINE_ANSWER_LIB, "echoString traceSeen sameObjects",
                 Flows(kHookOne + Trace("S"), Trace("s") + kHookTwo)) +
         Service("Plain", ENGINE_ANSWER_LIB, "echoString") +
         Service("Late", "@HOME@/liblate.so", "echoString") +
         Service("NoInstance", ENGINE_NOINSTANCE_LIB, "echoString") +
         Service("Failing", ENGINE_FAILSERVICE_LIB, "echoString") +
         Service("WrapperInFlow", ENGINE_ANSWER_LIB, "echoString",
                 "<requestFlow><handler type=\"" ENGINE_ANSWER_LIB "\"/></requestFlow>") +
         Service("MissingHandler", ENGINE_ANSWER_LIB, "echoString",
                 "<responseFlow><handler type=\"@HOME@/libnone.so\"/></responseFlow>") +
         Service("Refusing", ENGINE_ANSWER_LIB, "echoString", Flows(Trace("S") + Failing("F"), Trace("s"))) +
         Service("Thrower", ENGINE_ANSWER_LIB, "echoString throwNow",
                 "<parameter name=\"scope\" value=\"application\"/>") +
         Service("ThrowingFlow", ENGINE_ANSWER_LIB, "echoString",
                 "<requestFlow><handler type=\"" ENGINE_TRACE_LIB "\"><parameter name=\"scope\" "
                 "value=\"application\"/><parameter name=\"throw\" value=\"1\"/></handler></requestFlow>") +
         Service("Guarded", ENGINE_ANSWER_LIB, "echoString",
                 "<parameter name=\"allowedRoles\" value=\"admin\"/>") +
         "</deployment>";
}

// alice:secret holds admin, bob:other holds guest.
const char kUsers[] =
    "alice:$6$velatest$m6aJQZVFwxV3Do7XBJoFYht2TmHbww1w3giRxQ3FU0l.uTtuwvl/QKaadA8gFIWGVjY2QgyK8yiC.Busrr/vh0:admin\n"
    "bob:$1$xy$/kAhOdatN.bxjWVQTiVlO.:guest\n";

// Trace lines without the instance ids.
std::vector<std::string> TraceLines(const std::string& text, std::vector<std::string>* ids = nullptr) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t id = line.find(" id=");
    if (ids && id != std::string::npos) ids->push_back(line.substr(id + 4));
    lines.push_back(line.substr(0, id));
  }
  return lines;
}

class ServerFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new ServerProcess(FlowDeployment(), kUsers); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server->Running()) << ReadFileText(server->Home() + "/server.log");
    std::filesystem::remove(TracePath());
  }
  static std::string TracePath() { return server->Home() + "/trace"; }
  static HttpReply Post(const std::string& path, const std::string& body,
                        const std::map<std::string, std::string>& headers = {}) {
    return server->Post(path, body, headers);
  }
  static ServerProcess* server;
};
ServerProcess* ServerFlow::server = nullptr;

const char kFault[] = "Fault";

TEST_F(ServerFlow, AnsweredRequestsAndSoapActionForms) {
  struct Case {
    const char* what;
    const char* path;
    const char* action;  // null: no SOAPAction header
    const char* header = "SOAPAction";
  } cases[] = {
      {"service from the URL", "/vela/Plain", nullptr},
      {"quoted SOAPAction", "/", "\"Plain\""},
      {"unquoted SOAPAction", "/", "Plain"},
      {"a quote anywhere drops the first and last character", "/", "\"Plainx"},
      {"intent URI falls back to the URL", "/vela/Plain", "\"http://soapinterop.org/\""},
      {"empty SOAPAction falls back to the URL", "/vela/Plain", "\"\""},
      {"SOAPAction wins over the URL", "/vela/Failing", "Plain"},
      {"lowercase header name", "/vela/Failing", "Plain", "soapaction"},
      {"mixed-case header name", "/vela/Failing", "\"Plain\"", "SoapAction"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    if (c.action) headers[c.header] = c.action;
    HttpReply reply = Post(c.path, Call("echoString", "hello world"), headers);
    EXPECT_EQ(200, reply.status) << c.what << "\n" << reply.body;
    EXPECT_EQ("text/xml; charset=utf-8", reply.headers["content-type"]) << c.what;
    EXPECT_NE(std::string::npos, reply.body.find("echoStringResponse")) << c.what << "\n" << reply.body;
    EXPECT_NE(std::string::npos, reply.body.find(">hello world<")) << c.what << "\n" << reply.body;
    EXPECT_EQ(std::string::npos, reply.body.find(kFault)) << c.what;
  }
}

TEST_F(ServerFlow, Soap12RequestIsAnsweredInSoap12) {
  HttpReply reply = Post("/vela/Plain", Call("echoString", "twelve", kSoap12));
  EXPECT_EQ(200, reply.status) << reply.body;
  EXPECT_EQ("application/soap+xml; charset=utf-8", reply.headers["content-type"]);
  EXPECT_NE(std::string::npos, reply.body.find(kSoap12)) << reply.body;
  EXPECT_NE(std::string::npos, reply.body.find(">twelve<")) << reply.body;
}

TEST_F(ServerFlow, EveryEngineFaultWithItsStatus) {
  struct Case {
    const char* what;
    const char* path;
    const char* action;
    std::string body;
    const char* text;  // the fault's faultstring
    int status;
  } cases[] = {
      {"unknown envelope namespace", "/vela/Plain", nullptr, Call("echoString", "x", "http://example.invalid/env"),
       "Soap Version Mismatch error", 500},
      {"no SOAPAction and no service in the URL", "/soap", nullptr, Call("echoString", "x"),
       "Soap Action header empty", 500},
      {"service unknown to SOAPAction and URL", "/vela/Nothing", "http://soapinterop.org/", Call("echoString", "x"),
       "Requested service is not registerd at the server", 500},
      {"empty body", "/vela/Plain", nullptr, "", "Soap content is not valid", 500},
      {"empty body to an unknown service", "/vela/Nothing", nullptr, "", "Soap content is not valid", 500},
      {"body that is not XML", "/vela/Plain", nullptr, "<E:Envelope", "Soap content is not valid", 500},
      {"method not allowed", "/vela/Plain", nullptr, Call("echoInteger"), "Soap method is not allowed to invoke",
       500},
      {"library that cannot be loaded", "/vela/Late", nullptr, Call("echoString", "x"), "Cannot load web service",
       500},
      {"library that makes no instance", "/vela/NoInstance", nullptr, Call("echoString", "x"),
       "Cannot load web service", 500},
      {"service wrapper standing in a flow", "/vela/WrapperInFlow", nullptr, Call("echoString", "x"),
       "Cannot load service handlers", 500},
      {"flow handler that cannot be loaded", "/vela/MissingHandler", nullptr, Call("echoString", "x"),
       "Cannot load service handlers", 500},
      {"request handler fails", "/vela/Refusing", nullptr, Call("echoString", "x"), "A service handler failed", 500},
      {"service fails", "/vela/Failing", nullptr, Call("echoString", "x"), "Webservice failed", 500},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> headers;
    if (c.action) headers["SOAPAction"] = c.action;
    HttpReply reply = Post(c.path, c.body, headers);
    EXPECT_EQ(c.status, reply.status) << c.what << "\n" << reply.body;
    EXPECT_NE(std::string::npos, reply.body.find(kFault)) << c.what << "\n" << reply.body;
    EXPECT_NE(std::string::npos, reply.body.find(c.text)) << c.what << "\n" << reply.body;
    EXPECT_EQ(std::string::npos, reply.body.find("echoStringResponse")) << c.what;
  }
}

// Exceptions escaping library code are failures; the instances still go back
// (a lost application-scope instance would stall every later request).
TEST_F(ServerFlow, ExceptionsFromLibrariesAreFailures) {
  for (int i = 0; i < 2; ++i) {
    HttpReply thrown = Post("/vela/Thrower", Call("throwNow"));
    EXPECT_EQ(500, thrown.status);
    EXPECT_NE(std::string::npos, thrown.body.find("Webservice failed")) << thrown.body;
    HttpReply fine = Post("/vela/Thrower", Call("echoString", "after"));
    EXPECT_EQ(200, fine.status);
    EXPECT_NE(std::string::npos, fine.body.find(">after<")) << fine.body;
    HttpReply handler = Post("/vela/ThrowingFlow", Call("echoString", "x"));
    EXPECT_EQ(500, handler.status);
    EXPECT_NE(std::string::npos, handler.body.find("A service handler failed")) << handler.body;
  }
}

TEST_F(ServerFlow, MethodlessBodyRunsTheChainsWithoutAService) {
  HttpReply reply = Post("/vela/Echo", Envelope(kSoap11, ""));
  EXPECT_EQ(500, reply.status);
  EXPECT_NE(std::string::npos, reply.body.find("Webservice failed")) << reply.body;
  std::vector<std::string> expected = {
      "T invoke response=0 seen=",        "G invoke response=0 seen=T",       "S invoke response=0 seen=TG",
      "s invoke response=1 seen=TGS",     "g invoke response=1 seen=TGSs",    "t invoke response=1 seen=TGSsg"};
  EXPECT_EQ(expected, TraceLines(ReadFileText(TracePath())));
}

TEST_F(ServerFlow, UnloadableServiceIsTriedAgainOnEveryRequest) {
  std::string late = server->Home() + "/liblate.so";
  std::filesystem::remove(late);
  for (int i = 0; i < 2; ++i) {
    HttpReply reply = Post("/vela/Late", Call("echoString", "x"));
    EXPECT_NE(std::string::npos, reply.body.find("Cannot load web service")) << reply.body;
  }
  std::filesystem::copy_file(ENGINE_ANSWER_LIB, late);
  HttpReply reply = Post("/vela/Late", Call("echoString", "now"));
  EXPECT_EQ(200, reply.status) << reply.body;
  EXPECT_NE(std::string::npos, reply.body.find(">now<")) << reply.body;
  std::filesystem::remove(late);
}

TEST_F(ServerFlow, FlowsRunInOrderWithHooksAndSeeThePhaseAndProperties) {
  HttpReply reply = Post("/vela/Echo", Call("traceSeen"));
  ASSERT_EQ(200, reply.status) << reply.body;
  EXPECT_NE(std::string::npos, reply.body.find(">TGS<")) << "the service saw the handlers' property\n" << reply.body;
  std::vector<std::string> expected = {
      "T invoke response=0 seen=",        "G invoke response=0 seen=T",       "S invoke response=0 seen=TG",
      "s invoke response=1 seen=TGS",     "g invoke response=1 seen=TGSs",    "t invoke response=1 seen=TGSsg"};
  std::vector<std::string> firstIds;
  EXPECT_EQ(expected, TraceLines(ReadFileText(TracePath()), &firstIds));

  // The next request is served by the same request-scope instances (all six
  // come from one library, so which flow gets which one may differ).
  std::filesystem::remove(TracePath());
  Post("/vela/Echo", Call("traceSeen"));
  std::vector<std::string> secondIds;
  TraceLines(ReadFileText(TracePath()), &secondIds);
  std::sort(firstIds.begin(), firstIds.end());
  std::sort(secondIds.begin(), secondIds.end());
  EXPECT_EQ(6u, std::set<std::string>(firstIds.begin(), firstIds.end()).size());
  EXPECT_EQ(firstIds, secondIds);

  HttpReply same = Post("/vela/Echo", Call("sameObjects"));
  EXPECT_NE(std::string::npos, same.body.find(">same<"))
      << "handlers and the service share serializer and deserializer\n" << same.body;
}

TEST_F(ServerFlow, HooksLeaveTheAnswerUnchanged) {
  ServerProcess bare("<deployment>" + Service("Plain", ENGINE_ANSWER_LIB, "echoString") + "</deployment>");
  ASSERT_TRUE(bare.Running());
  HttpReply plain = bare.Post("/vela/Plain", Call("echoString", "same text"), {});
  HttpReply hooked = Post("/vela/Echo", Call("echoString", "same text"));
  ASSERT_EQ(200, plain.status);
  EXPECT_EQ(plain.status, hooked.status);
  EXPECT_EQ(plain.body, hooked.body);
}

TEST_F(ServerFlow, FailingServiceRequestChainSkipsItsOwnResponseChain) {
  HttpReply reply = Post("/vela/Refusing", Call("echoString", "x"));
  EXPECT_NE(std::string::npos, reply.body.find("A service handler failed"));
  std::vector<std::string> expected = {
      "T invoke response=0 seen=", "G invoke response=0 seen=T", "S invoke response=0 seen=TG",
      "F invoke response=0 seen=TGS", "F fault", "S fault",
      "g invoke response=1 seen=TGSF", "t invoke response=1 seen=TGSFg"};
  EXPECT_EQ(expected, TraceLines(ReadFileText(TracePath())));
}

TEST_F(ServerFlow, RolesNeedAuthenticatedCallers) {
  struct Case {
    const char* what;
    const char* authorization;
    int status;
    bool answered;
  } cases[] = {
      {"no credentials", nullptr, 401, false},
      {"wrong password", "Basic YWxpY2U6d3Jvbmc=", 401, false},
      {"not base64", "Basic %%%", 401, false},
      {"caller without the role", "Basic Ym9iOm90aGVy", 403, false},
      {"caller with the role", "Basic YWxpY2U6c2VjcmV0", 200, true},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> headers;
    if (c.authorization) headers["Authorization"] = c.authorization;
    HttpReply reply = Post("/vela/Guarded", Call("echoString", "guarded"), headers);
    EXPECT_EQ(c.status, reply.status) << c.what << "\n" << reply.body;
    EXPECT_EQ(c.answered, reply.body.find(">guarded<") != std::string::npos) << c.what << "\n" << reply.body;
    if (!c.answered) {
      EXPECT_NE(std::string::npos, reply.body.find("Soap method is not allowed to invoke")) << c.what;
    }
    if (c.status == 401) {
      EXPECT_EQ("Basic realm=\"Vela\"", reply.headers["www-authenticate"]) << c.what;
    }
  }
  EXPECT_EQ(std::string::npos, ReadFileText(server->Home() + "/server.log").find("YWxpY2U6")) << "credentials logged";
}

// SOAP::Lite sends credentials only after the 401 challenge.
TEST_F(ServerFlow, RealClientAuthenticatesAfterTheChallenge) {
  std::string script = server->Home() + "/client.pl";
  std::ofstream(script) <<
      "use strict; use SOAP::Lite;\n"
      "my ($port, $user, $password) = @ARGV;\n"
      "no warnings 'redefine';\n"
      "sub SOAP::Transport::HTTP::Client::get_basic_credentials { return $user => $password; }\n"
      "my $soap = SOAP::Lite->uri('http://soapinterop.org/')\n"
      "  ->proxy(\"http://127.0.0.1:$port/vela/Guarded\", timeout => 20);\n"
      "my $r = $soap->echoString(SOAP::Data->name('inputString')->type('string')->value('guarded'));\n"
      "print $r->fault ? 'FAULT:' . $r->faultstring : 'RESULT:' . $r->result, \"\\n\";\n";
  std::string port = std::to_string(server->Port());
  EXPECT_EQ("RESULT:guarded\n", RunProgram({"perl", script, port, "alice", "secret"}, 60));
  EXPECT_EQ("FAULT:Soap method is not allowed to invoke\n", RunProgram({"perl", script, port, "bob", "other"}, 60));
}

// A failing request chain at each level: only the response chains of the
// levels whose request chains completed run.
TEST(ServerFlowMirror, ResponseChainsMirrorTheRequestChains) {
  struct Case {
    const char* what;
    std::string global;
    std::string transport;
    std::vector<std::string> expected;
  } cases[] = {
      {"global request chain fails",
       Flows(Trace("G") + Failing("F"), Trace("g")),
       Flows(Trace("T"), Trace("t")),
       {"T invoke response=0 seen=", "G invoke response=0 seen=T", "F invoke response=0 seen=TG", "F fault",
        "G fault", "t invoke response=1 seen=TGF"}},
      {"transport request chain fails",
       Flows(Trace("G"), Trace("g")),
       Flows(Trace("T") + Failing("F"), Trace("t")),
       {"T invoke response=0 seen=", "F invoke response=0 seen=T", "F fault", "T fault"}},
  };
  for (const Case& c : cases) {
    ServerProcess server("<deployment><globalConfiguration>" + c.global + "</globalConfiguration><transport name=\"http\">" +
                         c.transport + "</transport>" +
                         Service("Echo", ENGINE_ANSWER_LIB, "echoString", Flows(Trace("S"), Trace("s"))) +
                         "</deployment>");
    ASSERT_TRUE(server.Running()) << c.what;
    HttpReply reply = server.Post("/vela/Echo", Call("echoString", "x"), {});
    EXPECT_EQ(500, reply.status) << c.what;
    EXPECT_NE(std::string::npos, reply.body.find("A service handler failed")) << c.what << "\n" << reply.body;
    EXPECT_EQ(c.expected, TraceLines(ReadFileText(server.Home() + "/trace"))) << c.what;
  }
}

}  // namespace

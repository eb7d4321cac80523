// The request engine in-process: a deployment of test libraries, in-memory
// transport callbacks, pools of the test's own. Shows what a request leaves
// behind in the pools and how concurrent requests share instances.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/EnginePools.h"
#include "engine/core/MessageData.h"
#include "engine/core/ServerEngine.h"
#include "tests/core/MemoryStream.h"
#include "tests/engine/EngineFixture.h"

namespace {

std::string EchoCall(const std::string& text) {
  return "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<S:Body><m:echoString xmlns:m=\"urn:t\"><s xsi:type=\"xsd:string\">" + text +
         "</s></m:echoString></S:Body></S:Envelope>";
}

std::string Handler(const char* library, const char* scope) {
  return std::string("<handler type=\"") + library + "\"><parameter name=\"scope\" value=\"" + scope +
         "\"/></handler>";
}

// The application-scope trace handler stands in both global flows, so every
// request needs it twice.
std::string Deployment() {
  // Tests find handlers by their position here: in the global request flow ENGINE_TRACE_LIB is 0
  // and HOOKONE_LIB 1, in the global response flow HOOKTWO_LIB is 1. HOOKONE_LIB also stands in
  // the service's own request flow, so one request holds two of its request-scope instances at the
  // same time.
  return "<deployment><globalConfiguration><requestFlow>" + Handler(ENGINE_TRACE_LIB, "application") +
         Handler(HOOKONE_LIB, "request") + "</requestFlow><responseFlow>" +
         Handler(ENGINE_TRACE_LIB, "application") + Handler(HOOKTWO_LIB, "session") +
         "</responseFlow></globalConfiguration>"
         "<service name=\"Echo\"><parameter name=\"className\" value=\"" ENGINE_ANSWER_LIB "\"/>"
         "<parameter name=\"allowedMethods\" value=\"echoString\"/>"
         "<requestFlow>" + Handler(HOOKONE_LIB, "request") + "</requestFlow></service></deployment>";
}

class EngineRequest : public EngineFixture {
 protected:
  explicit EngineRequest(const std::string& text = Deployment()) : EngineFixture("engine_request", text) {}
  // The base destructor removes only the first descriptor, so the files added by tests are deleted
  // here.
  ~EngineRequest() override {
    for (const std::string& file : extraFiles) std::remove(file.c_str());
  }

  // Replaces the deployment with another descriptor's.
  void AddDeployment(const std::string& text) {
    // The path is the same on each call, so a later deployment overwrites the earlier file and the
    // name may be listed twice for removal, where the second remove just fails unnoticed.
    std::string path = descriptor + ".more";
    std::ofstream(path) << text;
    extraFiles.push_back(path);
    ASSERT_EQ(0, deployment.LoadDeployment(path));
  }
  // A copy of a library under another path: a library of its own.
  std::string CopyLibrary(const char* library, const char* name) {
    std::string path = descriptor + "." + name + ".so";
    std::ifstream in(library, std::ios::binary);
    std::ofstream(path, std::ios::binary) << in.rdbuf();
    extraFiles.push_back(path);
    return path;
  }

  // The HTTP status goes to exchange->status.
  int Serve(Exchange* exchange, const char* session = "sess", const char* uri = "/vela/Echo") {
    return PostTo(exchange, uri, session);
  }

  int LibraryOf(const HandlerList* flow, size_t index) {
    auto at = flow->begin();
    std::advance(at, index);
    return (*at)->GetLibraryId();
  }

  std::vector<std::string> extraFiles;
};

// One served request warms the pools; the counts then show each instance back as idle, and three
// more requests must leave those counts as they are.
TEST_F(EngineRequest, EverythingGoesBackToItsPoolAndIsReused) {
  Exchange first;
  first.body = EchoCall("one");
  ASSERT_EQ(0, Serve(&first));
  EXPECT_EQ(200, first.status);
  EXPECT_EQ(1, first.headerCalls);
  EXPECT_NE(std::string::npos, first.answer.find(">one<")) << first.answer;

  const int trace = LibraryOf(deployment.GetGlobalRequestHandlers(), 0);
  const int hookOne = LibraryOf(deployment.GetGlobalRequestHandlers(), 1);
  const int hookTwo = LibraryOf(deployment.GetGlobalResponseHandlers(), 1);
  const int answer = deployment.GetService("Echo")->GetLibraryId();
  EXPECT_EQ(1, loader.InstanceCount(trace)) << "one application instance for both flows";
  EXPECT_EQ(2, loader.InstanceCount(hookOne)) << "global and service request flows each hold one";
  EXPECT_EQ(2, request.IdleCount(hookOne));
  EXPECT_EQ(1, session.IdleCount(hookTwo, "sess"));
  EXPECT_EQ(1, request.IdleCount(answer));
  EXPECT_EQ(3, handlers.IdleChainCount());  // global request, global response, service request
  EXPECT_EQ(1, serializers.IdleCount());
  EXPECT_EQ(1, deserializers.IdleCount());
  BasicHandler* shared = nullptr;
  int other = 0;
  // Taking the instance shows that no request still holds it. It has to go back at once, because
  // the requests below need it in both flows.
  ASSERT_EQ(0, application.GetInstance(&shared, trace, &other)) << "the application instance is idle again";
  application.PutInstance(shared, trace);

  // After warm-up a request creates no instance, chain or (de)serializer.
  const int loads = loader.LoadCount();
  for (int i = 0; i < 3; ++i) {
    Exchange next;
    next.body = EchoCall("again");
    ASSERT_EQ(0, Serve(&next));
    EXPECT_NE(std::string::npos, next.answer.find(">again<"));
  }
  EXPECT_EQ(loads, loader.LoadCount());
  EXPECT_EQ(1, loader.InstanceCount(trace));
  EXPECT_EQ(2, loader.InstanceCount(hookOne));
  EXPECT_EQ(1, loader.InstanceCount(hookTwo));
  EXPECT_EQ(1, loader.InstanceCount(answer));
  EXPECT_EQ(3, handlers.IdleChainCount());
  EXPECT_EQ(1, serializers.IdleCount());
  EXPECT_EQ(1, deserializers.IdleCount());
}

TEST_F(EngineRequest, ConcurrentRequestsShareTheApplicationInstance) {
  const int kThreads = 8, kRequests = 40;
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Eight threads share three sessions, so session0 serves threads 0, 3 and 6 together and the
      // session pool is contended as well.
      std::string session = "session" + std::to_string(t % 3);
      for (int i = 0; i < kRequests; ++i) {
        Exchange exchange;
        // Each request has its own text, such as t3r17, so an answer that went to the wrong
        // request counts as missing. The brackets in the search keep t1r1 from matching t1r10.
        std::string text = "t" + std::to_string(t) + "r" + std::to_string(i);
        exchange.body = EchoCall(text);
        if (Serve(&exchange, session.c_str()) == 0 && exchange.answer.find(">" + text + "<") != std::string::npos) {
          ++answered;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(kThreads * kRequests, answered.load());
  EXPECT_EQ(1, loader.InstanceCount(LibraryOf(deployment.GetGlobalRequestHandlers(), 0)));
  // Each thread has at most one request under way, so a pool that reuses idle instances needs no
  // more than eight of the service.
  EXPECT_LE(loader.InstanceCount(deployment.GetService("Echo")->GetLibraryId()), kThreads);
}

// Without global flows, so that nothing orders the requests.
class BareEngineRequest : public EngineRequest {
 protected:
  BareEngineRequest() : EngineRequest("<deployment/>") {}
};

// Two services take the same two application-scope handlers in opposite
// orders. Requests that would wait for each other for ever give up after
// the wait limit with fault 10; every request is answered.
TEST_F(BareEngineRequest, OppositeApplicationScopeOrdersDoNotHang) {
  // Two copies give two library ids, and so two application instances for requests to hold
  // crosswise. One library listed twice would give a single instance.
  std::string first = CopyLibrary(HOOKONE_LIB, "first");
  std::string second = CopyLibrary(HOOKONE_LIB, "second");
  auto service = [](const std::string& name, const std::string& a, const std::string& b) {
    return "<service name=\"" + name + "\"><parameter name=\"className\" value=\"" ENGINE_ANSWER_LIB "\"/>"
           "<parameter name=\"allowedMethods\" value=\"echoString\"/><requestFlow>" +
           Handler(a.c_str(), "application") + Handler(b.c_str(), "application") + "</requestFlow></service>";
  };
  AddDeployment("<deployment>" + service("Forward", first, second) + service("Backward", second, first) +
                "</deployment>");
  // The limit is short so that a crosswise wait ends after 50 ms, and it is set before the threads
  // start.
  handlers.SetApplicationWaitLimit(std::chrono::milliseconds(50));

  const int kThreads = 6, kRequests = 30;
  std::atomic<int> answered{0}, refused{0}, other{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRequests; ++i) {
        Exchange exchange;
        exchange.body = EchoCall("x");
        // Adding the thread number puts neighbouring threads on opposite services: at i = 0 thread
        // 0 posts to Backward and thread 1 to Forward.
        int status = Serve(&exchange, "s", (t + i) % 2 ? "/vela/Forward" : "/vela/Backward");
        if (status == 0 && exchange.status == 200) {
          ++answered;
        } else if (exchange.status == 500 && exchange.answer.find("Cannot load service handlers") != std::string::npos) {
          ++refused;
        } else {
          ++other;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // How many are refused depends on timing, so only the sum of 6 * 30 = 180 is fixed. At least one
  // must succeed, or refusing everything would pass as well.
  EXPECT_EQ(kThreads * kRequests, answered + refused);
  EXPECT_EQ(0, other.load());
  EXPECT_GT(answered.load(), 0);
}

std::string Plain(const std::string& name, const char* library) {
  return "<service name=\"" + name + "\"><parameter name=\"className\" value=\"" + library +
         "\"/><parameter name=\"allowedMethods\" value=\"echoString\"/></service>";
}

// A reload keeps the ids of the libraries it knew, so instances loaded
// before it never answer for another service, and requests served during
// reloads see whole deployments.
TEST_F(BareEngineRequest, ReloadsKeepLibraryIdentityWhileRequestsRun) {
  AddDeployment("<deployment>" + Plain("Echo", ENGINE_ANSWER_LIB) + "</deployment>");
  Exchange before;
  before.body = EchoCall("before");
  ASSERT_EQ(0, Serve(&before));
  ASSERT_NE(std::string::npos, before.answer.find(">before<"));
  // The deployment numbers the libraries, and the pools file instances under that number, so this
  // id must survive each reload below.
  const int echoId = deployment.GetService("Echo")->GetLibraryId();

  // Read alone, this descriptor would number the failing service's library first.
  AddDeployment("<deployment>" + Plain("Failing", ENGINE_FAILSERVICE_LIB) + Plain("Echo", ENGINE_ANSWER_LIB) +
                "</deployment>");
  EXPECT_EQ(echoId, deployment.GetService("Echo")->GetLibraryId());
  EXPECT_NE(echoId, deployment.GetService("Failing")->GetLibraryId());
  Exchange after;
  after.body = EchoCall("after");
  ASSERT_EQ(0, Serve(&after));
  EXPECT_NE(std::string::npos, after.answer.find(">after<")) << after.answer;
  Exchange failing;
  failing.body = EchoCall("x");
  // The result is ignored, since the failure message in the answer is the proof that this library
  // ran and not the echo library.
  Serve(&failing, "s", "/vela/Failing");
  EXPECT_NE(std::string::npos, failing.answer.find("Webservice failed")) << failing.answer;

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 4; ++t) {
    clients.emplace_back([&] {
      while (!stop) {
        Exchange exchange;
        exchange.body = EchoCall("during");
        // Each reloaded deployment contains Echo on the same library, so a client must get its
        // answer whichever deployment it meets.
        if (Serve(&exchange) != 0 || exchange.answer.find(">during<") == std::string::npos) ++wrong;
      }
    });
  }
  std::string reload = descriptor + ".reload";
  extraFiles.push_back(reload);
  for (int i = 0; i < 30; ++i) {
    // The + binds tighter than <<, so the whole text is built first. The changing Extra name makes
    // each of the thirty deployments differ.
    std::ofstream(reload) << "<deployment>" + Plain("Extra" + std::to_string(i), ENGINE_TRACE_LIB) +
                                 Plain("Echo", ENGINE_ANSWER_LIB) + "</deployment>";
    // An ASSERT here would return while the client threads are still joinable, and destroying a
    // joinable std::thread terminates the process.
    EXPECT_EQ(0, deployment.LoadDeployment(reload));
  }
  stop = true;
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(0, wrong.load());
  EXPECT_EQ(echoId, deployment.GetService("Echo")->GetLibraryId());
}

class HotDeployRequest : public BareEngineRequest {
 protected:
  // The listener ties reloads to the pools: when a deployment load reports libraries out of use
  // and in use, RetireLibraries gets both sets with the loader and the three scope pools. It is
  // set before a test loads its first service.
  HotDeployRequest() {
    deployment.SetLibraryUseListener([this](const std::set<int>& unused, const std::set<int>& used) {
      RetireLibraries(loader, application, request, session, unused, used);
    });
  }
  std::string Scoped(const std::string& name, const std::string& library, const char* scope) {
    return "<service name=\"" + name + "\"><parameter name=\"className\" value=\"" + library +
           "\"/><parameter name=\"scope\" value=\"" + scope +
           "\"/><parameter name=\"allowedMethods\" value=\"echoString\"/></service>";
  }
};

// A service taken out of the deployment leaves no instance behind in any
// scope, also when a request still held one while it went.
TEST_F(HotDeployRequest, UndeployedServiceLeavesNoInstances) {
  for (const char* scope : {"application", "session", "request"}) {
    const std::string library = CopyLibrary(ENGINE_ANSWER_LIB, scope);
    AddDeployment("<deployment>" + Scoped("Echo", library, scope) + "</deployment>");
    Exchange call;
    call.body = EchoCall("x");
    ASSERT_EQ(0, Serve(&call)) << scope;
    // Read now, because the id and scope are still needed after the service has left the
    // deployment.
    const int id = deployment.GetService("Echo")->GetLibraryId();
    const int code = deployment.GetService("Echo")->GetScope();
    EXPECT_EQ(1, loader.InstanceCount(id)) << scope;
    // A request still running when the service goes.
    BasicHandler* held = nullptr;
    // In session scope this belongs to session other, while Serve left an idle instance under
    // sess; the undeployment has to drop the idle one and spare the held one, which leaves a count
    // of 1.
    ASSERT_EQ(0, handlers.GetScoped(&held, code, id, "other", this)) << scope;

    AddDeployment("<deployment/>");
    EXPECT_EQ(1, loader.InstanceCount(id)) << scope;  // the one still held
    // Returned after its library was retired, the instance is destroyed instead of becoming idle,
    // so the count drops to 0.
    handlers.PutScoped(held, code, id, "other");
    EXPECT_EQ(0, loader.InstanceCount(id)) << scope;

    // Deployed again, the library serves again and keeps its instances.
    AddDeployment("<deployment>" + Scoped("Echo", library, scope) + "</deployment>");
    Exchange again;
    again.body = EchoCall("again");
    ASSERT_EQ(0, Serve(&again)) << scope;
    EXPECT_NE(std::string::npos, again.answer.find(">again<")) << again.answer;
    // The same path gets its old id back, so a retired id must become usable again for the count
    // to stay at 1.
    EXPECT_EQ(id, deployment.GetService("Echo")->GetLibraryId()) << scope;
    EXPECT_EQ(1, loader.InstanceCount(id)) << scope;
  }
}

// A library file overwritten in place changes nothing in the running
// engine; once the deployment is reloaded, the new code answers.
TEST_F(HotDeployRequest, ReplacedLibraryRunsItsNewCodeAfterAReload) {
  const std::string library = CopyLibrary(ENGINE_ANSWER_LIB, "swapped");
  // Hides the fixture member of the same name: this one holds the text, while AddDeployment still
  // builds its path from the member.
  const std::string descriptor = "<deployment>" + Scoped("Echo", library, "request") + "</deployment>";
  AddDeployment(descriptor);
  Exchange call;
  call.body = EchoCall("old");
  ASSERT_EQ(0, Serve(&call));
  ASSERT_NE(std::string::npos, call.answer.find(">old<"));

  {
    // The failing service's code goes into the same path, truncating the file instead of putting a
    // new one in its place. The block closes the streams before the next request.
    std::ifstream in(ENGINE_FAILSERVICE_LIB, std::ios::binary);
    std::ofstream(library, std::ios::binary | std::ios::trunc) << in.rdbuf();
  }
  Exchange same;
  same.body = EchoCall("still");
  ASSERT_EQ(0, Serve(&same));
  EXPECT_NE(std::string::npos, same.answer.find(">still<")) << same.answer;

  AddDeployment(descriptor);
  Exchange fresh;
  fresh.body = EchoCall("new");
  Serve(&fresh);
  EXPECT_NE(std::string::npos, fresh.answer.find("Webservice failed")) << fresh.answer;
}

TEST_F(EngineRequest, MissingCallbackWritesNothing) {
  MemoryStream exchange("/vela/Echo", REQUEST_POST, {}, EchoCall("x"));
  // The stream is otherwise complete, so the -1 comes from this callback alone and has to come
  // before headers or body are written.
  exchange.stream.auxCallback = nullptr;
  ServerEngine engine(parts);
  ASSERT_EQ(0, engine.Initialize());
  EXPECT_EQ(-1, engine.Process(&exchange.stream));
  EXPECT_EQ(0, exchange.headerCalls);
  EXPECT_EQ("", exchange.Text());

  // With braces this is an object; with parentheses the line would declare a function. It gets
  // default parts and none of the fixture's, so Initialize refuses.
  ServerEngine unconfigured{EngineParts()};
  EXPECT_EQ(-1, unconfigured.Initialize());
}

TEST(MessageDataProperties, UnsetIsEmptyAndLaterValueWins) {
  MessageData message;
  EXPECT_EQ("", message.getProperty("never"));
  EXPECT_EQ(0, message.setProperty("k", "first"));
  EXPECT_EQ(0, message.setProperty("k", "second"));
  EXPECT_EQ("second", message.getProperty("k"));
  EXPECT_FALSE(message.isResponsePhase());
  message.setResponsePhase(true);
  EXPECT_TRUE(message.isResponsePhase());
  // The non-null starting values show that the getters overwrite them with null; they are markers
  // and point at no object.
  IWrapperSoapSerializer* serializer = reinterpret_cast<IWrapperSoapSerializer*>(0x1);
  IHandlerSoapDeSerializer* header = reinterpret_cast<IHandlerSoapDeSerializer*>(0x1);
  message.getSoapSerializer(&serializer);
  message.getHandlerDeSerializer(&header);
  EXPECT_EQ(nullptr, serializer);
  EXPECT_EQ(nullptr, header);
  EXPECT_EQ(nullptr, message.getService());
}

}  // namespace

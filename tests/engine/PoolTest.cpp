// Library loader, scope pools, handler chains and chain building, with real
// handler libraries and real threads.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <vela/common/IMessageData.h>
#include <vela/common/PlainHandler.h>

#include "engine/core/AppScopePool.h"
#include "engine/core/HandlerChain.h"
#include "engine/core/HandlerPool.h"
#include "engine/core/LibraryLoader.h"
#include "engine/core/RequestScopePool.h"
#include "engine/core/ScopeCodes.h"
#include "engine/core/SessionScopePool.h"
#include "engine/deploy/ServiceEntry.h"

namespace {

enum {
  kTrace = 1,
  kFailHandler,
  kAnswer,
  kNoDestroy,
  kNoInstance,
  kInitFails,
  kMissing,
  kLate,
  kHookOne,
  kGated,
  kUnknown = 99
};

// Loader and pools over a fixed id -> path table.
class Pools : public ::testing::Test {
 protected:
  Pools()
      : loader([this](int id, std::string* path) {
          auto found = paths.find(id);
          if (found == paths.end()) return false;
          *path = found->second;
          return true;
        }),
        application(loader),
        session(loader),
        request(loader),
        handlers(application, session, request) {}

  std::map<int, std::string> paths = {
      {kTrace, ENGINE_TRACE_LIB},       {kFailHandler, ENGINE_FAILHANDLER_LIB},
      {kAnswer, ENGINE_ANSWER_LIB},     {kNoDestroy, ENGINE_NODESTROY_LIB},
      {kNoInstance, ENGINE_NOINSTANCE_LIB}, {kInitFails, ENGINE_INITFAILS_LIB},
      {kMissing, "/nonexistent/libnothing.so"}, {kHookOne, HOOKONE_LIB},
      {kGated, ENGINE_GATED_LIB},
  };
  LibraryLoader loader;  // declared first: destroyed after the pools
  AppScopePool application;
  SessionScopePool session;
  RequestScopePool request;
  HandlerPool handlers;
};

std::unique_ptr<HandlerEntry> Entry(int libraryId, int scope) {
  std::unique_ptr<HandlerEntry> entry(new HandlerEntry);
  entry->SetLibraryId(libraryId);
  entry->SetScopeCode(scope);
  return entry;
}

TEST_F(Pools, LibraryIsLoadedOnceForManyInstances) {
  BasicHandler* a = nullptr;
  BasicHandler* b = nullptr;
  ASSERT_EQ(0, loader.CreateInstance(kTrace, &a));
  ASSERT_EQ(0, loader.CreateInstance(kTrace, &b));
  EXPECT_NE(a, b);
  EXPECT_EQ(1, loader.LoadCount());
  EXPECT_EQ(2, loader.InstanceCount(kTrace));
  EXPECT_EQ(0, loader.ReleaseInstance(a, kTrace));
  EXPECT_EQ(0, loader.ReleaseInstance(b, kTrace));
  EXPECT_EQ(0, loader.InstanceCount(kTrace));
}

TEST_F(Pools, CreateInstanceFailureCodes) {
  struct Case {
    int id;
    int code;
  } cases[] = {
      {kUnknown, 4},     // no path for the id
      {kMissing, 3},     // cannot be loaded
      {kNoDestroy, 3},   // an export is missing
      {kNoInstance, 2},  // GetClassInstance set nothing
      {kInitFails, 1},   // Init refused
  };
  for (const Case& c : cases) {
    BasicHandler* out = reinterpret_cast<BasicHandler*>(0x1);
    EXPECT_EQ(c.code, loader.CreateInstance(c.id, &out)) << "library " << c.id;
    EXPECT_EQ(nullptr, out) << "library " << c.id;
  }
  EXPECT_EQ(5, loader.ReleaseInstance(nullptr, kUnknown));
}

TEST_F(Pools, LibraryWithoutDestroyInstanceIsNotKeptLoaded) {
  BasicHandler* out = nullptr;
  EXPECT_EQ(3, loader.CreateInstance(kNoDestroy, &out));
  EXPECT_EQ(nullptr, loader.Handle(kNoDestroy));
  // Nothing of the library (loaded from a private copy) stays mapped.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) EXPECT_EQ(std::string::npos, line.find("libengine_nodestroy.so")) << line;
}

TEST_F(Pools, RefusedInitIsFinishedAndDestroyed) {
  BasicHandler* out = nullptr;
  ASSERT_EQ(1, loader.CreateInstance(kInitFails, &out));
  // The library is loaded from a private copy: its handle is the loader's.
  void* same = loader.Handle(kInitFails);
  ASSERT_NE(nullptr, same);
  auto fini = reinterpret_cast<int (*)()>(dlsym(same, "InitFailsFiniCalls"));
  auto live = reinterpret_cast<int (*)()>(dlsym(same, "InitFailsLive"));
  EXPECT_EQ(1, fini());
  EXPECT_EQ(0, live());
}

TEST_F(Pools, UnloadableLibraryIsTriedAgain) {
  std::string path = ::testing::TempDir() + "engine_late_" + std::to_string(getpid()) + ".so";
  std::filesystem::remove(path);
  paths[kLate] = path;
  BasicHandler* out = nullptr;
  EXPECT_EQ(3, loader.CreateInstance(kLate, &out));
  EXPECT_EQ(3, loader.CreateInstance(kLate, &out));
  std::filesystem::copy_file(HOOKONE_LIB, path);
  ASSERT_EQ(0, loader.CreateInstance(kLate, &out));
  EXPECT_EQ(0, loader.ReleaseInstance(out, kLate));
  std::filesystem::remove(path);
}

TEST_F(Pools, ApplicationScopeSecondRequestWaitsForTheSameInstance) {
  int first = 0, second = 0;  // request identities
  BasicHandler* held = nullptr;
  ASSERT_EQ(0, handlers.GetScoped(&held, SCOPE_APPLICATION, kTrace, "s", &first));

  std::atomic<bool> started{false}, done{false};
  BasicHandler* got = nullptr;
  int result = -2;
  std::thread waiter([&] {
    started = true;
    result = handlers.GetScoped(&got, SCOPE_APPLICATION, kTrace, "s", &second);
    done = true;
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done) << "the second request must wait while the first holds the instance";
  handlers.PutScoped(held, SCOPE_APPLICATION, kTrace, "s");
  waiter.join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(held, got);
  EXPECT_EQ(1, loader.InstanceCount(kTrace));
  handlers.PutScoped(got, SCOPE_APPLICATION, kTrace, "s");
}

TEST_F(Pools, ApplicationScopeInstanceIsLentAgainToTheRequestHoldingIt) {
  int me = 0, other = 0;
  BasicHandler* a = nullptr;
  BasicHandler* b = nullptr;
  BasicHandler* c = nullptr;
  ASSERT_EQ(0, application.GetInstance(&a, kTrace, &me));
  ASSERT_EQ(0, application.GetInstance(&b, kTrace, &me));
  EXPECT_EQ(a, b);
  EXPECT_EQ(APP_SCOPE_BUSY, application.GetInstance(&c, kTrace, &other));
  application.PutInstance(a, kTrace);
  EXPECT_EQ(APP_SCOPE_BUSY, application.GetInstance(&c, kTrace, &other)) << "still held once";
  application.PutInstance(b, kTrace);
  ASSERT_EQ(0, application.GetInstance(&c, kTrace, &other));
  EXPECT_EQ(a, c);
  application.PutInstance(c, kTrace);
}

TEST_F(Pools, ApplicationScopeWaitIsBounded) {
  int me = 0, other = 0;
  BasicHandler* held = nullptr;
  BasicHandler* out = nullptr;
  ASSERT_EQ(0, application.GetInstance(&held, kTrace, &me));
  handlers.SetApplicationWaitLimit(std::chrono::milliseconds(20));
  EXPECT_EQ(APP_SCOPE_BUSY, handlers.GetScoped(&out, SCOPE_APPLICATION, kTrace, "s", &other));
  EXPECT_EQ(nullptr, out);
  application.PutInstance(held, kTrace);
}

// Library code (here an Init that waits) runs without the loader's or a
// pool's lock: while one request is inside it, others load libraries and
// take instances from every pool, and a request that needs the instance
// being made waits for it rather than getting a second one.
TEST_F(Pools, LibraryCodeRunsWithoutPoolLocks) {
  int first = 0, second = 0;  // request identities
  BasicHandler* gated = nullptr;
  std::thread creator([&] { EXPECT_EQ(0, application.GetInstance(&gated, kGated, &first)); });
  int (*waiting)() = nullptr;
  void (*open)() = nullptr;
  for (int i = 0; i < 2000 && (waiting == nullptr || waiting() == 0); ++i) {
    if (waiting == nullptr) {
      // Loaded from a private copy: the loader has the handle.
      if (void* library = loader.Handle(kGated)) {
        waiting = reinterpret_cast<int (*)()>(dlsym(library, "GatedWaiting"));
        open = reinterpret_cast<void (*)()>(dlsym(library, "GatedOpen"));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(waiting != nullptr && open != nullptr && waiting() == 1) << "Init never started";

  auto others = std::async(std::launch::async, [&] {
    BasicHandler *shared = nullptr, *own = nullptr, *sessions = nullptr, *busy = nullptr;
    EXPECT_EQ(0, application.GetInstance(&shared, kTrace, &second));
    EXPECT_EQ(0, request.GetInstance(&own, kHookOne));
    EXPECT_EQ(0, session.GetInstance(&sessions, kTrace, "alice"));
    EXPECT_EQ(APP_SCOPE_BUSY, application.GetInstance(&busy, kGated, &second));
    application.PutInstance(shared, kTrace);
    request.PutInstance(own, kHookOne);
    session.PutInstance(sessions, kTrace, "alice");
  });
  bool finished = others.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(finished) << "a lock was held while library code ran";

  BasicHandler* same = nullptr;
  std::thread waiter([&] { EXPECT_EQ(0, handlers.GetScoped(&same, SCOPE_APPLICATION, kGated, "s", &second)); });
  open();
  creator.join();
  ASSERT_NE(nullptr, gated);
  application.PutInstance(gated, kGated);
  waiter.join();
  EXPECT_EQ(gated, same);
  application.PutInstance(same, kGated);
  EXPECT_EQ(1, loader.InstanceCount(kGated));
  EXPECT_EQ(3, loader.LoadCount()) << "the gated, trace and hookone libraries, once each";
}

TEST_F(Pools, RequestScopeInstancesAreReused) {
  BasicHandler* a = nullptr;
  BasicHandler* b = nullptr;
  std::thread one([&] { EXPECT_EQ(0, request.GetInstance(&a, kTrace)); });
  std::thread two([&] { EXPECT_EQ(0, request.GetInstance(&b, kTrace)); });
  one.join();
  two.join();
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_NE(a, b);
  request.PutInstance(a, kTrace);
  request.PutInstance(b, kTrace);
  BasicHandler* c = nullptr;
  ASSERT_EQ(0, request.GetInstance(&c, kTrace));
  EXPECT_TRUE(c == a || c == b);
  EXPECT_EQ(2, loader.InstanceCount(kTrace));
  request.PutInstance(c, kTrace);
}

TEST_F(Pools, SessionScopeKeepsInstancesPerSessionAndHandsOutSpares) {
  BasicHandler* first = nullptr;
  ASSERT_EQ(0, session.GetInstance(&first, kTrace, "alice"));
  session.PutInstance(first, kTrace, "alice");
  BasicHandler* again = nullptr;
  ASSERT_EQ(0, session.GetInstance(&again, kTrace, "alice"));
  EXPECT_EQ(first, again);

  BasicHandler* other = nullptr;  // alice holds hers and there is no spare: a new one
  ASSERT_EQ(0, session.GetInstance(&other, kTrace, "bob"));
  EXPECT_NE(first, other);
  session.PutInstance(other, kTrace, SPARE_SESSION_KEY);
  BasicHandler* spare = nullptr;
  ASSERT_EQ(0, session.GetInstance(&spare, kTrace, "carol"));
  EXPECT_EQ(other, spare);
  EXPECT_EQ(2, loader.InstanceCount(kTrace));
  session.PutInstance(again, kTrace, "alice");
  session.PutInstance(spare, kTrace, "carol");
  EXPECT_EQ(1, session.IdleCount(kTrace, "alice"));
  EXPECT_EQ(1, session.IdleCount(kTrace, "carol"));
}

// A handler recording calls into a shared log.
class Recorder : public PlainHandler {
 public:
  Recorder(std::string name, bool fails, std::vector<std::string>* log) : name_(name), fails_(fails), log_(log) {}
  int Invoke(IMessageData*) override {
    log_->push_back(name_ + ".Invoke");
    return fails_ ? FAIL : SUCCESS;
  }
  void OnFault(IMessageData*) override { log_->push_back(name_ + ".OnFault"); }
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
  const VelaString& GetOption(const VelaString&) override { return empty_; }
  void SetOptionList(const HandlerOptionList*) override {}

 private:
  std::string name_;
  bool fails_;
  std::vector<std::string>* log_;
  VelaString empty_;
};

TEST(HandlerChainRun, FailureStopsTheChainAndNotifiesBackwards) {
  std::vector<std::string> log;
  Recorder a("A", false, &log), b("B", true, &log), c("C", false, &log);
  HandlerChain chain;
  chain.AddHandler(&a, SCOPE_REQUEST, 1);
  chain.AddHandler(&b, SCOPE_REQUEST, 2);
  chain.AddHandler(&c, SCOPE_REQUEST, 3);
  EXPECT_EQ(FAIL, chain.Invoke(nullptr));
  EXPECT_EQ((std::vector<std::string>{"A.Invoke", "B.Invoke", "B.OnFault", "A.OnFault"}), log);
  EXPECT_EQ(CHAIN_HANDLER, chain.GetType());

  HandlerChain empty;
  EXPECT_EQ(SUCCESS, empty.Invoke(nullptr));
  chain.Fini();
  EXPECT_TRUE(chain.Nodes().empty());
}

TEST_F(Pools, ChainHoldsTheFlowInOrderAndGoesBackWhole) {
  auto one = Entry(kTrace, SCOPE_APPLICATION);
  one->AddParameter("label", "first");
  auto two = Entry(kHookOne, SCOPE_REQUEST);
  auto three = Entry(kTrace, SCOPE_SESSION);
  HandlerList flow = {one.get(), two.get(), three.get()};
  int me = 0;

  HandlerChain* chain = nullptr;
  ASSERT_EQ(0, handlers.GetChain(&chain, &flow, "alice", &me));
  ASSERT_NE(nullptr, chain);
  ASSERT_EQ(3u, chain->Nodes().size());
  EXPECT_EQ(kHookOne, chain->Nodes()[1].libraryId);
  EXPECT_EQ("first", static_cast<PlainHandler*>(chain->Nodes()[0].handler)->GetOption("label"));
  BasicHandler* requestScoped = chain->Nodes()[1].handler;
  BasicHandler* sessionScoped = chain->Nodes()[2].handler;
  EXPECT_EQ(0, handlers.ReturnChain(chain, "alice"));
  EXPECT_EQ(1, handlers.IdleChainCount());
  EXPECT_EQ(1, request.IdleCount(kHookOne));
  EXPECT_EQ(1, session.IdleCount(kTrace, "alice"));

  // The next request gets the same chain object and the same instances.
  int next = 0;
  HandlerChain* again = nullptr;
  ASSERT_EQ(0, handlers.GetChain(&again, &flow, "alice", &next));
  EXPECT_EQ(chain, again);
  EXPECT_EQ(0, handlers.IdleChainCount());
  EXPECT_EQ(requestScoped, again->Nodes()[1].handler);
  EXPECT_EQ(sessionScoped, again->Nodes()[2].handler);
  handlers.ReturnChain(again, "alice");
  EXPECT_EQ(1, loader.InstanceCount(kHookOne));
}

TEST_F(Pools, FailedChainBuildHandsEveryInstanceBack) {
  auto app = Entry(kTrace, SCOPE_APPLICATION);
  auto req = Entry(kHookOne, SCOPE_REQUEST);
  auto ses = Entry(kFailHandler, SCOPE_SESSION);
  auto wrapper = Entry(kAnswer, SCOPE_REQUEST);  // not a plain handler
  auto missing = Entry(kMissing, SCOPE_REQUEST);
  struct Case {
    const char* what;
    HandlerEntry* last;
    int code;
  } cases[] = {{"service wrapper in a flow", wrapper.get(), 8}, {"library not loadable", missing.get(), 3}};
  for (const Case& c : cases) {
    HandlerList flow = {app.get(), req.get(), ses.get(), c.last};
    int me = 0, other = 0;
    HandlerChain* chain = reinterpret_cast<HandlerChain*>(0x1);
    EXPECT_EQ(c.code, handlers.GetChain(&chain, &flow, "alice", &me)) << c.what;
    EXPECT_EQ(nullptr, chain) << c.what;
    BasicHandler* out = nullptr;
    EXPECT_EQ(0, application.GetInstance(&out, kTrace, &other)) << c.what << ": application instance is idle";
    application.PutInstance(out, kTrace);
    EXPECT_EQ(1, request.IdleCount(kHookOne)) << c.what;
    EXPECT_EQ(1, session.IdleCount(kFailHandler, SPARE_SESSION_KEY)) << c.what << ": session instance goes spare";
    EXPECT_EQ(0, session.IdleCount(kFailHandler, "alice")) << c.what;
    EXPECT_EQ(1, handlers.IdleChainCount()) << c.what;
  }
  EXPECT_EQ(1, request.IdleCount(kAnswer)) << "the rejected wrapper went back too";
  EXPECT_EQ(1, loader.InstanceCount(kHookOne));
}

TEST_F(Pools, MissingFlowGivesNoChainAndUnknownScopeFails) {
  HandlerChain* chain = reinterpret_cast<HandlerChain*>(0x1);
  EXPECT_EQ(0, handlers.GetChain(&chain, nullptr, "s", this));
  EXPECT_EQ(nullptr, chain);
  EXPECT_EQ(0, handlers.IdleChainCount());

  HandlerList empty;
  ASSERT_EQ(0, handlers.GetChain(&chain, &empty, "s", this));
  ASSERT_NE(nullptr, chain);
  EXPECT_EQ(0, chain->Invoke(nullptr));
  handlers.ReturnChain(chain, "s");

  BasicHandler* out = nullptr;
  EXPECT_EQ(FAIL, handlers.GetScoped(&out, 7, kTrace, "s", this));
}

TEST_F(Pools, WebServiceCheckoutAndReturn) {
  ServiceEntry service;
  service.SetLibraryId(kAnswer);
  service.SetScopeCode(SCOPE_REQUEST);
  BasicHandler* wrapper = nullptr;
  ASSERT_EQ(0, handlers.GetWebService(&wrapper, "s", &service, this));
  EXPECT_EQ(SERVICE_WRAPPER, wrapper->GetType());
  handlers.ReturnWebService("s", wrapper, &service);
  EXPECT_EQ(1, request.IdleCount(kAnswer));

  service.SetLibraryId(kInitFails);
  EXPECT_EQ(1, handlers.GetWebService(&wrapper, "s", &service, this));
  EXPECT_EQ(nullptr, wrapper);
}

}  // namespace

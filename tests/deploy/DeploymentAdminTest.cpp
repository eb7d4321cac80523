// Deploy and undeploy: only the named service changes, in the file and in
// the running deployment; refusals and failures change nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/deploy/DeploymentConfig.h"
#include "TempFolder.h"

namespace {

// Runs Deploy and UnDeploy against a real descriptor file and checks both the file and the running
// deployment. Describe turns a snapshot into a map of texts, one per part, so a test can erase the
// service it changed and compare the rest with the map taken in SetUp. Loading the file into a
// second DeploymentConfig shows that disk and memory agree. The sample descriptor mixes parts that
// show up in a snapshot with others, such as a comment and a loose handler, that only the file
// keeps.
const char kRich[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- kept: a comment -->\n"
    "<deployment xmlns=\"http://vela.example.org/vela/wsdd/\">\n"
    " <globalConfiguration>\n"
    "  <parameter name=\"tuning\" value=\"kept\"/>\n"
    "  <requestFlow><handler type=\"lib/libg.so\"><parameter name=\"scope\" value=\"application\"/>"
    "<parameter name=\"level\" value=\"3\"/></handler></requestFlow>\n"
    "  <responseFlow><handler type=\"lib/libg2.so\" description=\"out\"/></responseFlow>\n"
    " </globalConfiguration>\n"
    " <transport name=\"smtp\"><requestFlow><handler type=\"lib/libt.so\"/></requestFlow></transport>\n"
    " <handler type=\"lib/libloose.so\"/>\n"
    " <service name=\"Echo\" provider=\"CPP:RPC\" description=\"Echo &amp; more\">\n"
    "  <parameter name=\"className\" value=\"lib/libecho.so\"/>\n"
    "  <parameter name=\"allowedMethods\" value=\"echo ping\"/>\n"
    "  <parameter name=\"allowedRoles\" value=\"admin,ops\"/>\n"
    "  <parameter name=\"scope\" value=\"session\"/>\n"
    "  <parameter name=\"custom\" value=\"a&lt;b\"/>\n"
    "  <requestFlow><handler type=\"lib/libs.so\"><parameter name=\"k\" value=\"v\"/></handler></requestFlow>\n"
    " </service>\n"
    " <service name=\"Zeta\">\n"
    "  <parameter name=\"className\" value=\"lib/libzeta.so\"/>\n"
    "  <parameter name=\"allowedMethods\" value=\"z\"/>\n"
    " </service>\n"
    "</deployment>\n";

std::string Flow(const HandlerList* flow, const DeploymentSnapshot& state) {
  std::ostringstream out;
  // A missing flow gives a dash and an empty one gives no text, so the two do not compare as
  // equal.
  if (!flow) return "-";
  for (const HandlerEntry* h : *flow) {
    // Pairs the path as written with the path its id resolves to, so an id that points at the
    // wrong library shows up as a difference.
    out << "[" << h->GetLibraryPath() << "=" << state.LibraryPath(h->GetLibraryId()) << " s" << h->GetScope()
        << " " << h->GetDescription();
    if (h->GetParameters())
      for (const auto& p : *h->GetParameters()) out << " " << p.first << "=" << p.second;
    out << "]";
  }
  return out.str();
}

// Everything a deployment holds, one line per part, for comparisons.
std::map<std::string, std::string> Describe(const DeploymentSnapshot& state) {
  std::map<std::string, std::string> parts;
  // Request and response flow share one text, and the dash holds the place of a missing one: a
  // lone request flow ends in a dash, and a part with neither gives two dashes.
  parts["global"] = Flow(state.globalRequest.get(), state) + Flow(state.globalResponse.get(), state);
  for (int t : {TRANSPORT_HTTP, TRANSPORT_SMTP})
    parts["transport" + std::to_string(t)] =
        Flow(state.TransportRequestFlow(t), state) + Flow(state.TransportResponseFlow(t), state);
  // A null table and an empty one both add no service parts, so they compare as equal; this
  // matters once the last service is gone.
  if (state.services) {
    for (const auto& item : *state.services) {
      const ServiceEntry* s = item.second;
      std::ostringstream out;
      out << s->GetLibraryPath() << "=" << state.LibraryPath(s->GetLibraryId()) << " p" << s->GetProvider() << " s"
          << s->GetScope() << " " << s->GetDescription() << " methods:";
      for (const auto& m : s->GetAllowedMethods()) out << m << ",";
      out << " roles:";
      for (const auto& r : s->GetAllowedRoles()) out << r << ",";
      if (s->GetParameters())
        for (const auto& p : *s->GetParameters()) out << " " << p.first << "=" << p.second;
      out << Flow(s->GetRequestHandlers(), state) << Flow(s->GetResponseHandlers(), state);
      parts["service " + item.first] = out.str();
    }
  }
  return parts;
}

// Binary mode keeps the bytes exact for the comparisons. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DeploymentAdmin : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_.Path() + "/lib");
    // Deploy refuses a library that is not there, so these must exist as files, though one byte of
    // content is enough. The handler libraries named in the descriptor are not created, and
    // loading succeeds without them.
    for (const char* lib : {"libecho.so", "libzeta.so", "libcalc.so"}) folder_.Write(std::string("lib/") + lib, "x");
    path_ = folder_.Write("server.wsdd", kRich);
    ASSERT_EQ(SUCCESS, deployment_.LoadDeployment(path_));
    original_ = Describe(*deployment_.Acquire());
  }

  // The file read afresh gives the very deployment that is running.
  void ExpectFileMatchesRunning() {
    DeploymentConfig fresh;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(SUCCESS, fresh.LoadDeployment(path_));
    EXPECT_EQ(Describe(*fresh.Acquire()), Describe(*deployment_.Acquire()));
  }

  int Deploy(const std::string& name, const std::string& library, std::vector<VelaString> methods) {
    return deployment_.Deploy(name, library, methods.data(), static_cast<int>(methods.size()));
  }

  TempFolder folder_;
  std::string path_;
  DeploymentConfig deployment_;
  std::map<std::string, std::string> original_;
};

TEST_F(DeploymentAdmin, DeployAddsOneServiceAndKeepsEverythingElse) {
  ASSERT_EQ(SUCCESS, Deploy("Calc", "lib/libcalc.so", {"add", "sub"}));
  // The temporary snapshot pointer lives until the end of the statement, and Describe returns
  // copies of the texts, so the map stays valid after later deployments.
  std::map<std::string, std::string> now = Describe(*deployment_.Acquire());
  ASSERT_EQ(1u, now.count("service Calc"));
  // The methods appear in the order in which they were passed.
  EXPECT_NE(std::string::npos, now["service Calc"].find("methods:add,sub,"));
  now.erase("service Calc");
  EXPECT_EQ(original_, now);
  ExpectFileMatchesRunning();
  // What the reader does not keep is still in the file.
  std::string text = ReadFile(path_);
  for (const char* kept : {"<!-- kept: a comment -->", "name=\"tuning\"", "libloose.so", "Echo &amp; more"})
    EXPECT_NE(std::string::npos, text.find(kept)) << kept;
}

TEST_F(DeploymentAdmin, RedeployChangesLibraryAndMethodsOnly) {
  ASSERT_EQ(SUCCESS, Deploy("Echo", "lib/libcalc.so", {"only"}));
  std::map<std::string, std::string> now = Describe(*deployment_.Acquire());
  const ServiceEntry* echo = deployment_.GetService("Echo");
  // The new list replaces the old one: echo was allowed before and must now be refused.
  EXPECT_FALSE(echo->IsAllowedMethod("echo"));
  EXPECT_TRUE(echo->IsAllowedMethod("only"));
  EXPECT_EQ("lib/libcalc.so", echo->GetLibraryPath());
  // Roles, scope, description, parameters and flows stay.
  EXPECT_EQ((std::list<VelaString>{"admin", "ops"}), echo->GetAllowedRoles());
  EXPECT_EQ(SCOPE_SESSION, echo->GetScope());
  EXPECT_EQ("Echo & more", echo->GetDescription());
  ASSERT_NE(nullptr, echo->GetRequestHandlers());
  // The parameter is written as a&lt;b in the file and must still read as a<b after the descriptor
  // has been rewritten.
  EXPECT_EQ("a<b", echo->GetParameters()->at("custom"));
  now.erase("service Echo");
  // Echo has changed on purpose and was checked above, so it is taken out of both maps before they
  // are compared.
  std::map<std::string, std::string> others = original_;
  others.erase("service Echo");
  EXPECT_EQ(others, now);
  ExpectFileMatchesRunning();
}

TEST_F(DeploymentAdmin, UndeployRemovesOneServiceAndKeepsEverythingElse) {
  ASSERT_EQ(SUCCESS, deployment_.UnDeploy("Echo"));
  EXPECT_EQ(nullptr, deployment_.GetService("Echo"));
  std::map<std::string, std::string> expected = original_;
  expected.erase("service Echo");
  EXPECT_EQ(expected, Describe(*deployment_.Acquire()));
  ExpectFileMatchesRunning();
  // The last service goes too; the descriptor stays a descriptor.
  ASSERT_EQ(SUCCESS, deployment_.UnDeploy("Zeta"));
  // With no service left the table may be null or empty; either is accepted.
  EXPECT_TRUE(deployment_.GetServices() == nullptr || deployment_.GetServices()->empty());
  ExpectFileMatchesRunning();
  // Deploying into the emptied descriptor shows that it can still be read and edited.
  ASSERT_EQ(SUCCESS, Deploy("Zeta", "lib/libzeta.so", {"z"}));
  EXPECT_TRUE(deployment_.GetService("Zeta")->IsAllowedMethod("z"));
}

TEST_F(DeploymentAdmin, RefusalsChangeNeitherFileNorDeployment) {
  // Each row spoils one argument and keeps the other two valid, so the expected code must come
  // from the spoiled one.
  struct Case {
    const char* what;
    std::string name, library;
    std::vector<VelaString> methods;
    int expected;
  } cases[] = {
      {"empty name", "", "lib/libcalc.so", {"a"}, DEPLOY_BAD_SERVICE_NAME},
      {"markup in name", "Calc\"/><x", "lib/libcalc.so", {"a"}, DEPLOY_BAD_SERVICE_NAME},
      {"path in name", "../Calc", "lib/libcalc.so", {"a"}, DEPLOY_BAD_SERVICE_NAME},
      {"html in name", "<b>Calc</b>", "lib/libcalc.so", {"a"}, DEPLOY_BAD_SERVICE_NAME},
      {"long name", std::string(129, 'a'), "lib/libcalc.so", {"a"}, DEPLOY_BAD_SERVICE_NAME},
      {"blank in method", "Calc", "lib/libcalc.so", {"add sub"}, DEPLOY_BAD_METHOD_NAME},
      {"empty method", "Calc", "lib/libcalc.so", {""}, DEPLOY_BAD_METHOD_NAME},
      {"digit first", "Calc", "lib/libcalc.so", {"1add"}, DEPLOY_BAD_METHOD_NAME},
      {"star", "Calc", "lib/libcalc.so", {"*"}, DEPLOY_BAD_METHOD_NAME},
      {"missing library", "Calc", "lib/libnone.so", {"a"}, DEPLOY_BAD_LIBRARY},
      {"folder as library", "Calc", "lib", {"a"}, DEPLOY_BAD_LIBRARY},
      {"control character", "Calc", "lib/libcalc.so\x01", {"a"}, DEPLOY_BAD_LIBRARY},
      {"empty library", "Calc", "", {"a"}, DEPLOY_BAD_LIBRARY},
  };
  const std::string before = ReadFile(path_);
  // Kept only for comparing addresses. A refusal that put an equal but newly built snapshot in
  // place would show here, although its contents matched.
  const DeploymentSnapshot* state = deployment_.Acquire().get();
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Deploy(c.name, c.library, c.methods)) << c.what;
    EXPECT_EQ(before, ReadFile(path_)) << c.what;
    EXPECT_EQ(state, deployment_.Acquire().get()) << c.what;
  }
  EXPECT_EQ(DEPLOY_NOT_DEPLOYED, deployment_.UnDeploy("Nobody"));
  // Service names are matched in exact case, so echo does not remove Echo.
  EXPECT_EQ(DEPLOY_NOT_DEPLOYED, deployment_.UnDeploy("echo"));
  EXPECT_EQ(before, ReadFile(path_));
  // Names that are fine: non-ASCII method names are XML names too.
  EXPECT_EQ(SUCCESS, Deploy("Calc-2.v_1", "lib/libcalc.so", {"_a.b-c", "\xc3\xa9t\xc3\xa9"}));
}

TEST_F(DeploymentAdmin, FailedWriteLeavesFileAndDeploymentAsTheyWere) {
  const std::string before = ReadFile(path_);
  const DeploymentSnapshot* state = deployment_.Acquire().get();
  // A file size limit makes every write of the new descriptor fail (for the
  // superuser too).
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  struct rlimit small = saved;
  // Only the soft limit is lowered, since a process without privileges could not raise the hard
  // one again. The descriptor is far longer than 64 bytes, so it cannot be written in full.
  small.rlim_cur = 64;
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Once ignored, the
  // write returns an error that the code under test can report.
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  // Both results are stored and checked after the limit is lifted, because a test report going to
  // a file would be held to the same limit.
  int deployed = Deploy("Calc", "lib/libcalc.so", {"a"});
  int undeployed = deployment_.UnDeploy("Echo");
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &saved));
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(DEPLOY_WRITE_FAILED, deployed);
  EXPECT_EQ(DEPLOY_WRITE_FAILED, undeployed);
  EXPECT_EQ(before, ReadFile(path_));
  EXPECT_EQ(state, deployment_.Acquire().get());
  // No temporary file is left behind.
  int files = 0;
  // Looks at the top folder only. The lib entry is a directory and adds 0, so the descriptor alone
  // makes the count 1; a leftover temporary file would make it 2.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) files += entry.is_regular_file();
  EXPECT_EQ(1, files);
}

TEST_F(DeploymentAdmin, BrokenDescriptorOnDiskIsReportedAndKept) {
  // Replaces the file after SetUp has loaded the good one. Deploy edits what is on disk, so it
  // meets the unclosed elements and stops, while the running deployment still has Echo.
  folder_.Write("server.wsdd", "<deployment><service name=\"Echo\">");
  EXPECT_EQ(DEPLOY_NO_DESCRIPTOR, Deploy("Calc", "lib/libcalc.so", {"a"}));
  EXPECT_EQ("<deployment><service name=\"Echo\">", ReadFile(path_));
  EXPECT_NE(nullptr, deployment_.GetService("Echo"));
  DeploymentConfig none;
  // Nothing was ever loaded here, so there is no descriptor to edit. The null method array goes
  // with a count of 0.
  EXPECT_EQ(DEPLOY_NO_DESCRIPTOR, none.Deploy("Calc", "/bin/sh", nullptr, 0));
}

TEST_F(DeploymentAdmin, ConcurrentAdminCallsAreSerialised) {
  std::vector<std::thread> admins;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop changes it while threads run. Each
    // thread works on names of its own, so the end state does not depend on timing, yet all of
    // them rewrite the same file.
    admins.emplace_back([this, t] {
      for (int i = 0; i < 10; ++i) {
        // Three names are reused in turn, so later rounds deploy over a service that is still
        // there or bring back one that was removed.
        std::string name = "S" + std::to_string(t) + "_" + std::to_string(i % 3);
        EXPECT_EQ(SUCCESS, Deploy(name, "lib/libcalc.so", {"m" + std::to_string(i)}));
        // Odd rounds remove what they have just deployed. For the name ending in _2, round 2
        // deploys it, round 5 redeploys and removes it, and round 8 brings it back.
        if (i % 2) {
          EXPECT_EQ(SUCCESS, deployment_.UnDeploy(name));
        }
      }
    });
  }
  for (std::thread& admin : admins) admin.join();
  // Called after all threads have joined, so file and snapshot are read while nothing changes
  // them. A lost update would show as a difference between the two.
  ExpectFileMatchesRunning();
  for (int t = 0; t < 4; ++t) {
    // i = 9 undeployed S_t_0; i = 8 left S_t_2 with m8; i = 7 undeployed S_t_1.
    EXPECT_EQ(nullptr, deployment_.GetService("S" + std::to_string(t) + "_0"));
    EXPECT_EQ(nullptr, deployment_.GetService("S" + std::to_string(t) + "_1"));
    ASSERT_NE(nullptr, deployment_.GetService("S" + std::to_string(t) + "_2"));
    EXPECT_TRUE(deployment_.GetService("S" + std::to_string(t) + "_2")->IsAllowedMethod("m8"));
  }
  // Echo was touched by none of the 40 deploys and 20 undeploys, each of which rewrote the
  // descriptor around it.
  EXPECT_EQ(Describe(*deployment_.Acquire()).count("service Echo"), 1u);
}

}  // namespace

// Reloading a deployment: a reload replaces what was there, library ids
// survive (a replaced library file gets a new one), states are released
// once nobody holds them, readers always see a whole deployment.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/deploy/DeploymentConfig.h"
#include "engine/log/Diagnostics.h"
#include "TempFolder.h"

namespace {

// Exercises repeated loads on one DeploymentConfig. Each test writes descriptor text into its own
// temporary folder, loads it, then checks the result through the getters, an acquired state, the
// reported lines or the library listener. Library ids depend on everything a DeploymentConfig has
// loaded so far, so the expected numbers follow from the order of the loads in a test. The text
// built here is a single line and gives each service the allowed method "m"; names and paths go in
// unescaped, so they must hold no XML special characters.
std::string Descriptor(const std::vector<std::pair<std::string, std::string>>& services) {
  std::string text = "<deployment>";
  for (const auto& service : services)
    text += "<service name=\"" + service.first + "\"><parameter name=\"className\" value=\"" +
            service.second + "\"/><parameter name=\"allowedMethods\" value=\"m\"/></service>";
  return text + "</deployment>";
}

// The first load is start-up; every later one is told with its outcome,
// and what is wrong with a descriptor is told with its line.
TEST(DeploymentReload, ReloadsAndProblemsAreTold) {
  TempFolder folder;
  std::string path = folder.Path() + "/server.wsdd";
  DeploymentConfig deployment;
  // Compares whole lines. The expected text holds this test's unique folder name, so lines
  // reported about other folders cannot match.
  auto told = [](const std::string& line) {
    for (const std::string& reported : ReportedLines())
      if (reported == line) return true;
    return false;
  };
  folder.Write("server.wsdd", Descriptor({{"A", "/nonexistent/a.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  // The load succeeds although the library does not exist: that is reported, not treated as a
  // failure. The line is 1 because Descriptor() writes no line breaks.
  EXPECT_TRUE(told(path + ":1: library /nonexistent/a.so: No such file or directory"));
  EXPECT_FALSE(told("reloaded " + path + ": 1 services"));

  // Both services name the same library, so the 2 in the expected message counts services, not
  // libraries.
  folder.Write("server.wsdd", Descriptor({{"A", "/nonexistent/a.so"}, {"B", "/nonexistent/a.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_TRUE(told("reloaded " + path + ": 2 services"));

  folder.Write("server.wsdd", "<deployment>\n<service name=\"C\">\n");
  EXPECT_EQ(FAIL, deployment.LoadDeployment(path));
  EXPECT_TRUE(told("reload of " + path + " failed; the deployment stays as it was"));
  bool located = false;
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  // The rest of the parser's message is left open.
  for (const std::string& line : ReportedLines())
    located |= line.rfind(path + ":3:", 0) == 0 && line.find("not well-formed XML") != std::string::npos;
  EXPECT_TRUE(located);
}

TEST(DeploymentReload, KnownLibrariesKeepTheirIdsAndTheFileAloneCounts) {
  TempFolder folder;
  std::string path = folder.Path() + "/server.wsdd";
  DeploymentConfig deployment;
  folder.Write("server.wsdd", Descriptor({{"A", "/l/a.so"}, {"B", "/l/b.so"}, {"C", "/l/c.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  DeploymentState before = deployment.Acquire();
  // This pointer is used after the reload below, which works because `before` keeps the old state
  // alive.
  ServiceEntry* oldB = before->Service("B");
  ASSERT_EQ(2, oldB->GetLibraryId());

  // The new descriptor drops a.so, names b.so for another service first and
  // brings in d.so: b.so and c.so keep their ids, d.so gets the next one.
  folder.Write("server.wsdd", Descriptor({{"D", "/l/d.so"}, {"X", "/l/b.so"}, {"C", "/l/c.so"}, {"B", "/l/b.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  // d.so stands first in the new file yet gets 4, because 1 to 3 were given out by the first load.
  // Order of appearance matters only among libraries not seen before.
  EXPECT_EQ(4, deployment.GetService("D")->GetLibraryId());
  EXPECT_EQ(2, deployment.GetService("X")->GetLibraryId());
  EXPECT_EQ(2, deployment.GetService("B")->GetLibraryId());
  EXPECT_EQ(3, deployment.GetService("C")->GetLibraryId());
  // An id once given never names another library.
  EXPECT_STREQ("/l/a.so", deployment.GetLibraryPath(1));
  EXPECT_STREQ("/l/b.so", deployment.GetLibraryPath(2));
  EXPECT_STREQ("/l/d.so", deployment.GetLibraryPath(4));
  // A is not in the file any more, so it is not deployed any more.
  EXPECT_EQ(nullptr, deployment.GetService("A"));
  EXPECT_EQ(4u, deployment.GetServices()->size());

  // The state held from before the reload is whole and unchanged.
  EXPECT_NE(oldB, deployment.GetService("B"));
  // Reads through the pointer taken before the reload: the reload built a new entry for B instead
  // of changing this one.
  EXPECT_EQ("B", oldB->GetName());
  EXPECT_TRUE(oldB->IsAllowedMethod("m"));
  EXPECT_NE(nullptr, before->Service("A"));
}

// Loading one descriptor three times gives its flows once, not three times.
TEST(DeploymentReload, ReloadReplacesFlowsInsteadOfAddingThem) {
  TempFolder folder;
  std::string path = folder.Write(
      "server.wsdd",
      "<deployment><globalConfiguration><requestFlow><handler type=\"g1\"/></requestFlow>"
      "<responseFlow><handler type=\"g2\"/></responseFlow></globalConfiguration>"
      "<transport name=\"http\"><requestFlow><handler type=\"t1\"/></requestFlow></transport>"
      "<service name=\"S\"><parameter name=\"className\" value=\"s\"/></service></deployment>");
  DeploymentConfig deployment;
  // The handler types name no existing files, which does not stop a load from succeeding.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_EQ(1u, deployment.GetGlobalRequestHandlers()->size());
  EXPECT_EQ(1u, deployment.GetGlobalResponseHandlers()->size());
  EXPECT_EQ(1u, deployment.GetTransportRequestHandlers(TRANSPORT_HTTP)->size());
  EXPECT_EQ(1u, deployment.GetServices()->size());
}

TEST(DeploymentReload, StatesAreReleasedWhenTheLastHolderLetsGo) {
  TempFolder folder;
  std::string path = folder.Write("server.wsdd", Descriptor({{"A", "/l/a.so"}}));
  DeploymentConfig deployment;
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  DeploymentState held = deployment.Acquire();
  std::weak_ptr<const DeploymentSnapshot> watched = held;
  // Watches the same state as `watched`. The temporary returned by Acquire() is gone after this
  // line, so neither weak pointer keeps the state alive.
  std::weak_ptr<const DeploymentSnapshot> unheld = deployment.Acquire();
  // Loading an unchanged file still builds a new state, which leaves `held` as the only owner of
  // the old one.
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_FALSE(watched.expired());
  held.reset();
  // Expiry right after the reset shows that the configuration kept no reference of its own to the
  // replaced state.
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(unheld.expired());
  // Many reloads keep no more than the current state.
  std::weak_ptr<const DeploymentSnapshot> current = deployment.Acquire();
  // `current` watches the state from before the loop, which the first of these reloads replaces.
  // It would still be alive if older states were kept.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_TRUE(current.expired());
}

TEST(DeploymentReload, ReplacedLibraryFileGetsANewId) {
  TempFolder folder;
  std::string library = folder.Write("libx.so", "first");
  // The relative name is resolved against the descriptor's folder, so it means the file written
  // just above.
  std::string path = folder.Write("server.wsdd", Descriptor({{"X", "libx.so"}}));
  DeploymentConfig deployment;
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  const int first = deployment.GetService("X")->GetLibraryId();
  // The library file is untouched between these two loads, so the id must stay the same.
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_EQ(first, deployment.GetService("X")->GetLibraryId());

  // A new file at the same path (as an install renames it into place).
  std::string fresh = folder.Write("libx.so.new", "second, longer");
  // The rename puts a different file with a different length (14 bytes instead of 5) at the old
  // path, while the descriptor stays as it was.
  ASSERT_EQ(0, rename(fresh.c_str(), library.c_str()));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  const int second = deployment.GetService("X")->GetLibraryId();
  EXPECT_NE(first, second);
  // Old and new id belong to the same path, so a path alone does not identify a library.
  EXPECT_STREQ(library.c_str(), deployment.GetLibraryPath(second));
  // A replacement counts once: with no further change to the file, the next reload keeps the
  // second id.
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_EQ(second, deployment.GetService("X")->GetLibraryId());
}

TEST(DeploymentReload, ListenerHearsWhichLibrariesWentOutOfUse) {
  TempFolder folder;
  std::string path = folder.Write("server.wsdd", Descriptor({{"A", "/l/a.so"}, {"B", "/l/b.so"}}));
  DeploymentConfig deployment;
  std::vector<std::pair<std::set<int>, std::set<int>>> heard;
  // Set before the first load, so that load is heard as well.
  deployment.SetLibraryUseListener(
      [&heard](const std::set<int>& unused, const std::set<int>& used) { heard.emplace_back(unused, used); });
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  folder.Write("server.wsdd", Descriptor({{"B", "/l/b.so"}, {"C", "/l/c.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  ASSERT_EQ(2u, heard.size());
  EXPECT_EQ((std::set<int>{}), heard[0].first);
  EXPECT_EQ((std::set<int>{1, 2}), heard[0].second);
  // a.so (1) is no longer named, b.so keeps 2 and c.so is new with 3. An id still in use must not
  // turn up among the unused ones.
  EXPECT_EQ((std::set<int>{1}), heard[1].first);
  EXPECT_EQ((std::set<int>{2, 3}), heard[1].second);
}

TEST(DeploymentReload, ReadersDuringReloadsSeeWholeDeployments) {
  TempFolder folder;
  // Both descriptors deploy two services and share B, so the readers can apply one set of checks
  // to either. A mixture of the two would show three services: A, B and C.
  std::string first = folder.Write("one.wsdd", Descriptor({{"A", "/l/a.so"}, {"B", "/l/b.so"}}));
  std::string second = folder.Write("two.wsdd", Descriptor({{"B", "/l/b.so"}, {"C", "/l/c.so"}}));
  DeploymentConfig deployment;
  // Must come before the readers start, since they count a missing service table as a fault.
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(first));

  std::atomic<bool> stop(false);
  std::atomic<int> faults(0);
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        // One state is acquired per round and every check goes through it. Separate calls on
        // `deployment` could be answered from different loads.
        DeploymentState state = deployment.Acquire();
        const ServiceMap* services = state->services.get();
        if (!services || services->size() != 2 || services->count("B") == 0) {
          faults++;
          continue;
        }
        for (const auto& item : *services)
          if (!item.second->IsAllowedMethod("m") || !state->LibraryPath(item.second->GetLibraryId())) faults++;
        // The first load gives a.so 1 and b.so 2, and b.so is in both files, so B has id 2 in
        // every state.
        if (state->Service("B")->GetLibraryId() != 2) faults++;
      }
    });
  }
  // Even rounds load the second file and odd ones the first, so each reload changes the services.
  // The last round, 199, leaves the first file deployed.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(SUCCESS, deployment.LoadDeployment(i % 2 ? first : second));
  // The readers loop until this is set, so joining them earlier would never return.
  stop.store(true);
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(0, faults.load());
  EXPECT_EQ(2u, deployment.GetServices()->size());
}

}  // namespace

// Reloading a deployment: library ids survive, replaced entries stay valid,
// readers on other threads always see a whole deployment.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/deploy/DeploymentConfig.h"
#include "engine/log/Diagnostics.h"
#include "TempFolder.h"

namespace {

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
  auto told = [](const std::string& line) {
    for (const std::string& reported : ReportedLines())
      if (reported == line) return true;
    return false;
  };
  folder.Write("server.wsdd", Descriptor({{"A", "/nonexistent/a.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_TRUE(told(path + ":1: library /nonexistent/a.so: No such file or directory"));
  EXPECT_FALSE(told("reloaded " + path + ": 1 services"));

  folder.Write("server.wsdd", Descriptor({{"A", "/nonexistent/a.so"}, {"B", "/nonexistent/a.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_TRUE(told("reloaded " + path + ": 2 services"));

  folder.Write("server.wsdd", "<deployment>\n<service name=\"C\">\n");
  EXPECT_EQ(FAIL, deployment.LoadDeployment(path));
  EXPECT_TRUE(told("reload of " + path + " failed; the deployment stays as it was"));
  bool located = false;
  for (const std::string& line : ReportedLines())
    located |= line.rfind(path + ":3:", 0) == 0 && line.find("not well-formed XML") != std::string::npos;
  EXPECT_TRUE(located);
}

TEST(DeploymentReload, KnownLibrariesKeepTheirIds) {
  TempFolder folder;
  std::string path = folder.Path() + "/server.wsdd";
  DeploymentConfig deployment;
  folder.Write("server.wsdd", Descriptor({{"A", "/l/a.so"}, {"B", "/l/b.so"}, {"C", "/l/c.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  ServiceEntry* oldB = deployment.GetService("B");
  ASSERT_EQ(2, oldB->GetLibraryId());

  // The new descriptor drops a.so, names b.so for another service first and
  // brings in d.so: b.so and c.so keep their ids, d.so gets the next one.
  folder.Write("server.wsdd", Descriptor({{"D", "/l/d.so"}, {"X", "/l/b.so"}, {"C", "/l/c.so"}, {"B", "/l/b.so"}}));
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(path));
  EXPECT_EQ(4, deployment.GetService("D")->GetLibraryId());
  EXPECT_EQ(2, deployment.GetService("X")->GetLibraryId());
  EXPECT_EQ(2, deployment.GetService("B")->GetLibraryId());
  EXPECT_EQ(3, deployment.GetService("C")->GetLibraryId());
  // An id once given never names another library.
  EXPECT_STREQ("/l/a.so", deployment.GetLibraryPath(1));
  EXPECT_STREQ("/l/b.so", deployment.GetLibraryPath(2));
  EXPECT_STREQ("/l/d.so", deployment.GetLibraryPath(4));
  // A is not in the file but stays deployed: a load adds to the deployment.
  EXPECT_NE(nullptr, deployment.GetService("A"));

  // The entry B had before the reload is still whole for those holding it.
  EXPECT_NE(oldB, deployment.GetService("B"));
  EXPECT_EQ("B", oldB->GetName());
  EXPECT_TRUE(oldB->IsAllowedMethod("m"));
}

TEST(DeploymentReload, RemovedEntriesStayValid) {
  DeploymentConfig deployment;
  ServiceEntry* service = new ServiceEntry;
  service->SetName("Gone");
  service->AddHandler(true, new HandlerEntry);
  deployment.AddService(service);
  const ServiceMap* before = deployment.GetServices();
  ASSERT_EQ(SUCCESS, deployment.RemoveService("Gone"));
  EXPECT_EQ("Gone", service->GetName());
  EXPECT_EQ(1u, service->GetRequestHandlers()->size());
  // A table handed out earlier is a whole, unchanged picture.
  EXPECT_EQ(1u, before->size());
}

TEST(DeploymentReload, ReadersDuringReloadsSeeWholeDeployments) {
  TempFolder folder;
  std::string first = folder.Write("one.wsdd", Descriptor({{"A", "/l/a.so"}, {"B", "/l/b.so"}}));
  std::string second = folder.Write("two.wsdd", Descriptor({{"B", "/l/b.so"}, {"C", "/l/c.so"}}));
  DeploymentConfig deployment;
  ASSERT_EQ(SUCCESS, deployment.LoadDeployment(first));

  std::atomic<bool> stop(false);
  std::atomic<int> faults(0);
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const ServiceMap* services = deployment.GetServices();
        if (!services || services->count("A") == 0 || services->count("B") == 0) faults++;
        for (const auto& item : *services)
          if (!item.second->IsAllowedMethod("m") || !deployment.GetLibraryPath(item.second->GetLibraryId()))
            faults++;
        ServiceEntry* b = deployment.GetService("B");
        if (!b || b->GetLibraryId() != 2) faults++;
      }
    });
  }
  for (int i = 0; i < 200; ++i) ASSERT_EQ(SUCCESS, deployment.LoadDeployment(i % 2 ? first : second));
  stop.store(true);
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(0, faults.load());
  EXPECT_EQ(3u, deployment.GetServices()->size());
}

}  // namespace

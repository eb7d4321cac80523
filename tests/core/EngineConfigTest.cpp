// velacpp.conf: keys, lines, relative paths and the VELA_HOME look-up.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <sstream>

#include "engine/core/EngineConfig.h"
#include "tests/deploy/TempFolder.h"

namespace {

struct Expected {
  const char* wsdd;
  const char* log;
  const char* users;
};

TEST(EngineConfig, LinesAndKeys) {
  const struct {
    const char* text;
    Expected expected;
  } cases[] = {
      {"WSDDFILEPATH:/a/server.wsdd", {"/a/server.wsdd", "", ""}},
      {"WSDDFILEPATH:/a/server.wsdd\nVELALOGPATH:/logs\nVELAUSERSFILE:/etc/vela-users\n",
       {"/a/server.wsdd", "/logs", "/etc/vela-users"}},
      {"wsddfilepath:/x\n", {"", "", ""}},
      {"WSDDFILEPATH:/a\nABC:/b\n", {"/a", "", ""}},
      {"WSDDFILEPATH:/a:b:c\n", {"/a:b:c", "", ""}},
      {"WSDDFILEPATH:/first\nWSDDFILEPATH:/second\n", {"/second", "", ""}},
      {"no colon here\n\nVELALOGPATH:/l\n", {"", "/l", ""}},
      {"WSDDFILEPATH:/crlf\r\nVELALOGPATH:/l \r\n", {"/crlf", "/l ", ""}},
      {"WSDDFILEPATH :/x\n WSDDFILEPATH:/y\n", {"", "", ""}},
  };
  for (const auto& c : cases) {
    EngineConfig config(static_cast<const VelaChar*>(nullptr));
    std::istringstream in(c.text);
    config.Read(in);
    EXPECT_EQ(c.expected.wsdd, config.GetWsddFilePath()) << c.text;
    EXPECT_EQ(c.expected.log, config.GetLogPath()) << c.text;
    EXPECT_EQ(c.expected.users, config.GetUsersFile()) << c.text;
  }
}

TEST(EngineConfig, LongValuesAreKeptWhole) {
  std::string path = "/" + std::string(5000, 'p');
  EngineConfig config(static_cast<const VelaChar*>(nullptr));
  std::istringstream in("WSDDFILEPATH:" + path + "\nVELALOGPATH:/l\n");
  config.Read(in);
  EXPECT_EQ(path, config.GetWsddFilePath());
  EXPECT_EQ("/l", config.GetLogPath());
}

TEST(EngineConfig, RelativePathsResolveAgainstHome) {
  TempFolder home;
  home.Write("velacpp.conf", "WSDDFILEPATH:server.wsdd\nVELALOGPATH:logs\nVELAUSERSFILE:conf/users\n");
  EngineConfig config(home.Path().c_str());
  EXPECT_EQ(home.Path() + "/server.wsdd", config.GetWsddFilePath());
  EXPECT_EQ(home.Path() + "/logs", config.GetLogPath());
  EXPECT_EQ(home.Path() + "/conf/users", config.GetUsersFile());
}

TEST(EngineConfig, FoundThroughVelaHome) {
  TempFolder home;
  home.Write("velacpp.conf", "WSDDFILEPATH:/abs/server.wsdd\n");
  ASSERT_EQ(0, setenv("VELA_HOME", home.Path().c_str(), 1));
  EXPECT_EQ("/abs/server.wsdd", EngineConfig().GetWsddFilePath());

  // A trailing slash only doubles the separator.
  std::string slashed = home.Path() + "/";
  ASSERT_EQ(0, setenv("VELA_HOME", slashed.c_str(), 1));
  EXPECT_EQ("/abs/server.wsdd", EngineConfig().GetWsddFilePath());

  ASSERT_EQ(0, setenv("VELA_HOME", (home.Path() + "/nowhere").c_str(), 1));
  EXPECT_EQ("", EngineConfig().GetWsddFilePath());

  ASSERT_EQ(0, unsetenv("VELA_HOME"));
  EngineConfig unset;
  EXPECT_EQ("", unset.GetWsddFilePath());
  EXPECT_EQ("", unset.GetLogPath());
  EXPECT_EQ("", unset.GetUsersFile());
}

}  // namespace

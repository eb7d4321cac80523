// velacpp.conf: keys, lines, relative paths and the VELA_HOME look-up.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <sstream>
#include <vector>

#include "engine/core/EngineConfig.h"
#include "tests/deploy/TempFolder.h"

namespace {

// Checks how EngineConfig turns KEY:value lines into three paths and a list of problems. The
// parsing tests build a config from a null home and feed it text through Read; the others write or
// omit velacpp.conf in a temporary folder and let the constructor find it, by argument or through
// VELA_HOME. A setting that was not read is expected as an empty string.
struct Expected {
  const char* wsdd;
  const char* log;
  const char* users;
};

TEST(EngineConfig, LinesAndKeys) {
  // Keys must match exactly, so lower case or a space before the key or colon sets nothing. The
  // value starts after the first colon, which keeps /a:b:c whole, and the last of two equal keys
  // wins. A carriage return at the end is dropped but a space before it stays: "/l \r" gives "/l
  // ".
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
  // The value is 5001 characters long. The log path on the next line shows that reading resumes at
  // the right place after it.
  std::string path = "/" + std::string(5000, 'p');
  EngineConfig config(static_cast<const VelaChar*>(nullptr));
  std::istringstream in("WSDDFILEPATH:" + path + "\nVELALOGPATH:/l\n");
  config.Read(in);
  EXPECT_EQ(path, config.GetWsddFilePath());
  EXPECT_EQ("/l", config.GetLogPath());
}

// Every problem names the file and line; reading goes on past it.
TEST(EngineConfig, ProblemsNameFileAndLine) {
  // A misspelt key gives two problems: one for its line, and one for the file, without a line
  // number, because the path is still unset. An empty WSDDFILEPATH gives only the first kind.
  // Unprintable bytes show as question marks; the second is spelt \x3f because two question marks
  // and a quote would form a trigraph.
  const struct {
    const char* text;
    std::vector<std::string> problems;  // "where|start of the reason"
  } cases[] = {
      {"WSDDFILEPATH:/a\nVELALOGPATH:/l\n\n", {}},
      {"WSDDFILEPATH:/a\nno colon\n", {"c.conf:2|not a KEY:value line"}},
      {"wsddfilepath:/a\n", {"c.conf:1|unknown key 'wsddfilepath'", "c.conf|no WSDDFILEPATH line"}},
      {"\x7f\x01:x\nWSDDFILEPATH:\n", {"c.conf:1|unknown key '?\x3f'", "c.conf:2|WSDDFILEPATH is empty"}},
      {"", {"c.conf|no WSDDFILEPATH line"}},
  };
  for (const auto& c : cases) {
    EngineConfig config(static_cast<const VelaChar*>(nullptr));
    std::istringstream in(c.text);
    config.Read(in, "c.conf");
    std::vector<std::string> got;
    for (const auto& problem : config.GetProblems()) {
      got.push_back(problem.first + "|" + problem.second);
    }
    // Stops here on a mismatch, since the loop indexes the expected list by the size of the actual
    // one.
    ASSERT_EQ(c.problems.size(), got.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(0u, got[i].find(c.problems[i])) << got[i];
  }
}

TEST(EngineConfig, MissingFileOrHomeIsAProblem) {
  TempFolder home;
  EngineConfig missing(home.Path().c_str());
  // The folder exists but holds no velacpp.conf, so the problem names the file; below, where the
  // home itself does not exist, it names the folder.
  ASSERT_EQ(1u, missing.GetProblems().size());
  EXPECT_EQ(home.Path() + "/velacpp.conf", missing.GetProblems()[0].first);
  EXPECT_EQ(0u, missing.GetProblems()[0].second.find("cannot open: No such file or directory"));

  const std::string nowhere = home.Path() + "/nowhere";
  EngineConfig noFolder(nowhere.c_str());
  ASSERT_EQ(1u, noFolder.GetProblems().size());
  EXPECT_EQ(nowhere, noFolder.GetProblems()[0].first);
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

  // The environment outlasts the test, so this also clears the variable for tests that run later
  // in the process.
  ASSERT_EQ(0, unsetenv("VELA_HOME"));
  EngineConfig unset;
  EXPECT_EQ("", unset.GetWsddFilePath());
  EXPECT_EQ("", unset.GetLogPath());
  EXPECT_EQ("", unset.GetUsersFile());
}

}  // namespace

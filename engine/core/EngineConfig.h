// The engine's configuration file, velacpp.conf in the folder named by the
// environment variable VELA_HOME: where the deployment descriptor, the log
// folder and the users file are.
#ifndef VELA_CORE_ENGINECONFIG_H
#define VELA_CORE_ENGINECONFIG_H

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include <vela/common/GDefine.h>

class EngineConfig {
 public:
  // Reads $VELA_HOME/velacpp.conf at once; a missing variable or file
  // leaves every path empty.
  EngineConfig();
  // Reads <home>/velacpp.conf; a null home reads nothing.
  explicit EngineConfig(const VelaChar* home);

  // Lines "KEY:value" (value up to the end of the line, nothing trimmed but
  // the line end); unknown keys and lines without a colon are skipped; the
  // last occurrence of a key wins. Relative paths resolve against the home.
  // `source` names the text in problems ("velacpp.conf" when empty).
  void Read(std::istream& in, const std::string& source = std::string());

  // Path of the configuration file read ("" without a home).
  const VelaString& GetConfigPath() const { return configPath_; }

  const VelaString& GetHome() const { return home_; }
  // WSDDFILEPATH: the deployment descriptor.
  const VelaString& GetWsddFilePath() const { return wsddFilePath_; }
  // VELALOGPATH: the folder of access.log and error.log.
  const VelaString& GetLogPath() const { return logPath_; }
  // VELAUSERSFILE: callers, password hashes and roles.
  const VelaString& GetUsersFile() const { return usersFile_; }

  // What is wrong with the configuration, as (where, reason) pairs: where
  // is the file, or "file:line". Reading goes on past every problem.
  typedef std::vector<std::pair<std::string, std::string>> Problems;
  const Problems& GetProblems() const { return problems_; }

 private:
  void ReadHome(const VelaChar* home);
  VelaString Resolve(const VelaString& value) const;
  void Problem(const std::string& where, const std::string& reason) { problems_.emplace_back(where, reason); }

  VelaString home_;
  VelaString wsddFilePath_;
  VelaString logPath_;
  VelaString usersFile_;
  VelaString configPath_;
  Problems problems_;
};

#endif

// The engine's configuration file, velacpp.conf in the folder named by the
// environment variable VELA_HOME: where the deployment descriptor, the log
// folder and the users file are.
#ifndef VELA_CORE_ENGINECONFIG_H
#define VELA_CORE_ENGINECONFIG_H

#include <istream>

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
  void Read(std::istream& in);

  const VelaString& GetHome() const { return home_; }
  // WSDDFILEPATH: the deployment descriptor.
  const VelaString& GetWsddFilePath() const { return wsddFilePath_; }
  // VELALOGPATH: stored only; the engine writes no log.
  const VelaString& GetLogPath() const { return logPath_; }
  // VELAUSERSFILE: callers, password hashes and roles.
  const VelaString& GetUsersFile() const { return usersFile_; }

 private:
  void ReadHome(const VelaChar* home);
  VelaString Resolve(const VelaString& value) const;

  VelaString home_;
  VelaString wsddFilePath_;
  VelaString logPath_;
  VelaString usersFile_;
};

#endif

// Reading velacpp.conf.
#include "engine/core/EngineConfig.h"

#include <cstdlib>
#include <fstream>
#include <string>

EngineConfig::EngineConfig() { ReadHome(std::getenv("VELA_HOME")); }

EngineConfig::EngineConfig(const VelaChar* home) { ReadHome(home); }

void EngineConfig::ReadHome(const VelaChar* home) {
  if (!home) return;
  home_ = home;
  std::ifstream in(home_ + "/velacpp.conf");
  if (in) Read(in);
}

VelaString EngineConfig::Resolve(const VelaString& value) const {
  if (value.empty() || value[0] == '/' || home_.empty()) return value;
  return home_ + "/" + value;
}

void EngineConfig::Read(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string::size_type colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    if (key == "WSDDFILEPATH")
      wsddFilePath_ = Resolve(value);
    else if (key == "VELALOGPATH")
      logPath_ = Resolve(value);
    else if (key == "VELAUSERSFILE")
      usersFile_ = Resolve(value);
  }
}

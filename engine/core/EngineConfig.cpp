// Reading velacpp.conf, and telling what is wrong with it.
#include "engine/core/EngineConfig.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A key as it may be shown: printable, and short.
std::string ShownKey(const std::string& key) {
  std::string shown;
  for (unsigned char c : key.substr(0, 40)) shown += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
  if (key.size() > 40) shown += "...";
  return shown;
}

// An empty line finds no other character either, so it counts as blank.
bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

EngineConfig::EngineConfig() {
  const char* home = std::getenv("VELA_HOME");
  if (!home) Problem("VELA_HOME", "not set: no velacpp.conf is read, so no service is deployed");
  // A null home returns at once, which leaves the problem above as the one recorded.
  ReadHome(home);
}

EngineConfig::EngineConfig(const VelaChar* home) { ReadHome(home); }

void EngineConfig::ReadHome(const VelaChar* home) {
  if (!home) return;
  home_ = home;
  configPath_ = home_ + "/velacpp.conf";
  std::ifstream in(configPath_);
  if (!in) {
    // Saved before stat, which may overwrite errno; a zero is reported as ENOENT below.
    int error = errno;
    struct stat info;
    if (stat(home_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      Problem(home_, "VELA_HOME names no folder, so no service is deployed");
    else
      Problem(configPath_, std::string("cannot open: ") + std::strerror(error ? error : ENOENT) +
                               ", so no service is deployed");
    return;
  }
  Read(in, configPath_);
}

VelaString EngineConfig::Resolve(const VelaString& value) const {
  // With home "/srv/vela", "logs" becomes "/srv/vela/logs" and "/var/log" stays as it is. An empty
  // value stays empty instead of turning into the home folder itself.
  if (value.empty() || value[0] == '/' || home_.empty()) return value;
  return home_ + "/" + value;
}

void EngineConfig::Read(std::istream& in, const std::string& source) {
  const std::string name = source.empty() ? "velacpp.conf" : source;
  std::string line;
  bool sawWsdd = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline strips the '\n' alone; in a file with CRLF line ends the '\r' would otherwise become
    // part of the path.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = name + ":" + std::to_string(number);
    // The first colon splits the line, so a value may hold more of them: "VELALOGPATH:/a:b" gives
    // "/a:b".
    std::string::size_type colon = line.find(':');
    if (colon == std::string::npos) {
      if (!IsBlank(line)) Problem(where, "not a KEY:value line, ignored");
      continue;
    }
    std::string key = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    if (key == "WSDDFILEPATH") {
      wsddFilePath_ = Resolve(value);
      // Set for an empty value too, so that such a line is reported once, here, and not again as
      // missing after the loop.
      sawWsdd = true;
      if (value.empty()) Problem(where, "WSDDFILEPATH is empty");
    } else if (key == "VELALOGPATH") {
      logPath_ = Resolve(value);
    } else if (key == "VELAUSERSFILE") {
      usersFile_ = Resolve(value);
    } else {
      Problem(where, "unknown key '" + ShownKey(key) +
                         "' (known: WSDDFILEPATH, VELALOGPATH, VELAUSERSFILE), line ignored");
    }
  }
  if (!sawWsdd) Problem(name, "no WSDDFILEPATH line, so no service is deployed");
}

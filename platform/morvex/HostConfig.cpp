// Reading the morvexd configuration file.
#include "platform/morvex/HostConfig.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Reads the configuration file line by line into the address, port, worker count, modules and
// routes, and later picks the handler name for a request path from those routes. Read stops at the
// first problem and leaves what it had already stored in place, so the contents count only after
// it returned true.
int ParseCount(const std::string& text, int low, int high) {
  // Six digits at most keep stoi from overflowing, and a sign counts as a non-digit. For a port,
  // "65536" gets past this line and fails the range test below.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  int value = std::stoi(text);
  return value < low || value > high ? -1 : value;
}

// "/etc/m.conf" gives "/etc", "/m.conf" gives "/" and "m.conf" gives ".".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

int ParsePort(const std::string& text) { return ParseCount(text, 1, 65535); }

bool HostConfig::Read(const std::string& path, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = path + ": cannot be opened";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> word;
    for (std::string w; words >> w;) word.push_back(w);
    if (word.empty()) continue;
    auto fail = [&](const std::string& reason) {
      *error = path + ":" + std::to_string(number) + ": " + reason;
      return false;
    };
    const std::string& key = word[0];
    if (key == "Listen" && word.size() == 2) {
      std::string portText = word[1];
      size_t colon = portText.rfind(':');
      if (colon != std::string::npos) {
        address = portText.substr(0, colon);
        portText = portText.substr(colon + 1);
      }
      port = ParsePort(portText);
      if (port < 0 || address.empty()) return fail("Listen needs [ADDRESS:]PORT");
    } else if (key == "Workers" && word.size() == 2) {
      workers = ParseCount(word[1], 1, 1024);
      if (workers < 0) return fail("Workers needs a number from 1 to 1024");
    } else if (key == "LoadModule" && word.size() == 3) {
      std::string library = word[2];
      if (library[0] != '/') library = FolderOf(path) + "/" + library;
      modules.push_back({word[1], library});
    } else if (key == "Handler" && word.size() == 3) {
      if (word[1][0] != '/') return fail("a Handler prefix starts with /");
      routes.push_back({word[1], word[2]});
    } else {
      return fail("unknown or malformed directive \"" + key + "\"");
    }
  }
  if (modules.empty()) {
    *error = path + ": no LoadModule directive";
    return false;
  }
  return true;
}

const std::string* HostConfig::HandlerFor(const char* path) const {
  const Route* best = nullptr;
  for (const Route& route : routes) {
    // A plain byte comparison: "/app" also matches "/apple". On equal lengths the earlier route
    // stays.
    if (std::strncmp(path, route.prefix.c_str(), route.prefix.size()) == 0 &&
        (best == nullptr || route.prefix.size() > best->prefix.size())) {
      best = &route;
    }
  }
  return best ? &best->handler : nullptr;
}

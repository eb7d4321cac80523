// Reads the listening sockets of a port from /proc/net/tcp{,6} and looks for
// one of them among the open files of a process and of its children.
#include "tests/support/ListenerOwner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

const char kListen[] = "0A";

// Inodes of the sockets listening on `port`.
std::set<std::string> ListenerInodes(int port) {
  std::set<std::string> inodes;
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state == kListen && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0)
        inodes.insert(inode);
    }
  }
  return inodes;
}

bool HoldsOneOf(pid_t pid, const std::set<std::string>& inodes) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.compare(0, 8, "socket:[") == 0 && inodes.count(target.substr(8, target.size() - 9)) != 0)
      return true;
  }
  return false;
}

}  // namespace

bool HoldsListener(pid_t pid, int port) {
  std::set<std::string> inodes = ListenerInodes(port);
  if (inodes.empty()) return false;
  if (HoldsOneOf(pid, inodes)) return true;
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child;
  while (children >> child)
    if (HoldsOneOf(child, inodes)) return true;
  return false;
}

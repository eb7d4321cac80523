// The configuration file of morvexd. One directive a line, '#' starts a
// comment:
//   Listen [ADDRESS:]PORT         where to accept connections (default 0.0.0.0:8080)
//   Workers N                     serving threads (default: the number of cores)
//   LoadModule SYMBOL PATH        a module library and the name of its module record;
//                                 a relative path is taken from the file's folder
//   Handler PREFIX NAME           requests whose path starts with PREFIX go to the
//                                 content handler NAME (the longest prefix wins)
#ifndef MORVEX_HOSTCONFIG_H
#define MORVEX_HOSTCONFIG_H

#include <string>
#include <vector>

struct HostConfig {
  struct Module {
    std::string symbol;
    std::string path;
  };
  struct Route {
    std::string prefix;
    std::string handler;
  };

  std::string address = "0.0.0.0";
  int port = 8080;
  int workers = 0;  // 0: the number of cores
  std::vector<Module> modules;
  std::vector<Route> routes;

  // Reads `path`; false with `*error` ("file:line: reason") on the first problem.
  bool Read(const std::string& path, std::string* error);
  // Content handler name for a request path, or null when no prefix matches.
  const std::string* HandlerFor(const char* path) const;
};

// "PORT" (1 to 65535) as a number, or -1.
int ParsePort(const std::string& text);

#endif

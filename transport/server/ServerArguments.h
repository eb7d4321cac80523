// The command line of vela_server: `vela_server [--port] PORT [--home DIR]`
// and `vela_server --help`. Checked strictly: a port is a decimal number
// from 1 to 65535 and nothing else, and every argument must mean something.
#ifndef VELA_SERVER_SERVERARGUMENTS_H
#define VELA_SERVER_SERVERARGUMENTS_H

#include <string>
#include <vector>

struct ServerArguments {
  enum Outcome {
    Serve,      // port (and maybe home) given
    Help,       // --help: print HelpText() and exit 0
    NoPort,     // nothing given: the classic usage message, exit 1
    BadPort,    // the port is not a port number
    BadUsage    // anything else; `error` says what
  };
  Outcome outcome = NoPort;
  int port = 0;
  std::string home;   // --home: the deployment folder, empty when not given
  std::string error;  // for BadUsage and BadPort: what was wrong
};

// `args` excludes the program name.
ServerArguments ParseServerArguments(const std::vector<std::string>& args);

// The --help text; `program` is the invocation name.
std::string ServerHelpText(const std::string& program);

#endif

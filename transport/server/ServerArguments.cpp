// Parsing vela_server's command line.
#include "transport/server/ServerArguments.h"

namespace {

// 1..65535 written in decimal digits only (no sign, blanks or suffix).
int PortOf(const std::string& text) {
  // Five digits reach 99999 at most, so the sum cannot overflow an int. Leading zeros count:
  // "00080" is 80, "000080" is refused.
  if (text.empty() || text.size() > 5) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  // 0 stands for "not a port", so the text "0" is refused by the same result as "70000" or "8a".
  return value <= 65535 ? value : 0;
}

// Accepts "--port=80" and "--port 80". Only the second form moves *i, onto the value, so the
// caller's loop then steps past it.
bool TakeValue(const std::vector<std::string>& args, size_t* i, const std::string& option,
               std::string* value, std::string* error) {
  const std::string& arg = args[*i];
  // "--port=" passes with an empty value; judging that is left to the caller.
  if (arg.size() > option.size() && arg.compare(0, option.size() + 1, option + "=") == 0) {
    *value = arg.substr(option.size() + 1);
    return true;
  }
  // The next argument is taken whatever it looks like: "--port --help" makes "--help" the port
  // text, which later ends as BadPort.
  if (*i + 1 >= args.size()) {
    *error = "option " + option + " needs a value";
    return false;
  }
  *value = args[++*i];
  return true;
}

// The "=" is part of the comparison, so "--ports" does not pass for "--port".
bool IsOption(const std::string& arg, const std::string& option) {
  return arg == option || arg.compare(0, option.size() + 1, option + "=") == 0;
}

}  // namespace

ServerArguments ParseServerArguments(const std::vector<std::string>& args) {
  ServerArguments result;
  // Outcome is still its default here, NoPort.
  if (args.empty()) return result;
  bool havePort = false, haveHome = false;
  std::string portText;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help wins over valid arguments before it and anything after it, but an earlier mistake has
    // already left the loop: "--bogus --help" is BadUsage.
    if (arg == "--help" || arg == "-h") {
      result.outcome = ServerArguments::Help;
      return result;
    }
    std::string value;
    if (IsOption(arg, "--port")) {
      if (!TakeValue(args, &i, "--port", &value, &result.error)) break;
      // A bare port sets the same flag, so "80 --port 81" is refused here, while "--port 80 81"
      // fails below as an unexpected argument.
      if (havePort) {
        result.error = "the port is given twice";
        break;
      }
      havePort = true;
      portText = value;
    } else if (IsOption(arg, "--home")) {
      if (!TakeValue(args, &i, "--home", &value, &result.error)) break;
      if (haveHome || value.empty()) {
        result.error = haveHome ? "--home is given twice" : "--home needs a folder";
        break;
      }
      haveHome = true;
      result.home = value;
    } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
      result.error = "unknown option '" + arg + "'";
      break;
    } else if (havePort) {
      result.error = "unexpected argument '" + arg + "'";
      break;
    } else {
      // A bare word is kept as the port text unchecked. "-5" also gets here, since a dash before a
      // digit is not read as an option, and is then reported as a bad port.
      havePort = true;
      portText = arg;
    }
  }
  if (!result.error.empty()) {
    result.outcome = ServerArguments::BadUsage;
    return result;
  }
  // Reached when only --home was given; no arguments at all is NoPort instead.
  if (!havePort) {
    result.outcome = ServerArguments::BadUsage;
    result.error = "no port given";
    return result;
  }
  // Converted only after the whole line was accepted, so "abc --bogus" reports the unknown option
  // and not the port.
  result.port = PortOf(portText);
  if (result.port == 0) {
    result.outcome = ServerArguments::BadPort;
    result.error = "'" + portText + "' is not a port number (1 to 65535)";
    return result;
  }
  result.outcome = ServerArguments::Serve;
  return result;
}

// This text is written by hand, not derived from the parser: an option added to
// ParseServerArguments needs its line here too.
std::string ServerHelpText(const std::string& program) {
  return "Usage: " + program + " [--port] PORT [--home DIR]\n"
         "Serves the Vela C++ engine over HTTP on TCP port PORT (all local addresses).\n"
         "\n"
         "  --port PORT  the TCP port, 1 to 65535 (may also be given alone)\n"
         "  --home DIR   the deployment folder: velacpp.conf is read from it (it\n"
         "               becomes VELA_HOME) and it is the working folder, so WSDL\n"
         "               files are served from DIR/Vela/wsdls/\n"
         "  --help       this text\n"
         "\n"
         "Without --home, VELA_HOME names the folder of velacpp.conf and WSDL files\n"
         "are served from ./Vela/wsdls/. Start-up facts and every configuration,\n"
         "descriptor or library problem are written to standard error; with\n"
         "VELALOGPATH set in velacpp.conf, access.log and error.log are kept there.\n";
}

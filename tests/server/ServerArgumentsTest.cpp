// vela_server's command line: what is accepted, and how everything else is
// refused.
#include <gtest/gtest.h>

#include "transport/server/ServerArguments.h"

namespace {

// Runs a table of argument lists through ParseServerArguments and compares the outcome. A port
// must be a plain decimal number from 1 to 65535, given once, by itself or with --port; signs,
// blanks and trailing letters make it BadPort, while surplus, repeated or unknown arguments are
// BadUsage.
TEST(ServerArguments, Table) {
  typedef ServerArguments A;
  const struct {
    std::vector<std::string> args;
    A::Outcome outcome;
    int port;
    const char* home;
  } cases[] = {
      {{}, A::NoPort, 0, ""},
      {{"19103"}, A::Serve, 19103, ""},
      {{"--port", "19103"}, A::Serve, 19103, ""},
      {{"--port=65535", "--home", "/srv/vela"}, A::Serve, 65535, "/srv/vela"},
      {{"--home=/srv/vela", "1"}, A::Serve, 1, "/srv/vela"},
      {{"--help"}, A::Help, 0, ""},
      {{"19103", "-h"}, A::Help, 0, ""},
      {{"19103x"}, A::BadPort, 0, ""},
      {{"0"}, A::BadPort, 0, ""},
      {{"-5"}, A::BadPort, 0, ""},
      {{"65536"}, A::BadPort, 0, ""},
      {{"+80"}, A::BadPort, 0, ""},
      {{" 80"}, A::BadPort, 0, ""},
      {{"--port", "abc"}, A::BadPort, 0, ""},
      {{"19103", "extra"}, A::BadUsage, 0, ""},
      {{"19103", "--port", "19104"}, A::BadUsage, 0, ""},
      {{"--verbose", "19103"}, A::BadUsage, 0, ""},
      {{"--port"}, A::BadUsage, 0, ""},
      {{"--home", "/a", "--home", "/b", "1"}, A::BadUsage, 0, ""},
      {{"--home="}, A::BadUsage, 0, ""},
      {{"--home", "/srv"}, A::BadUsage, 0, "/srv"},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets make blanks visible in a failure message: the argument with a leading blank shows
    // as [ 80].
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    ServerArguments parsed = ParseServerArguments(c.args);
    EXPECT_EQ(c.outcome, parsed.outcome) << shown;
    // Port and home matter once the server would really start; after a refusal or a help request
    // they are not compared.
    if (c.outcome == A::Serve) {
      EXPECT_EQ(c.port, parsed.port) << shown;
      EXPECT_EQ(c.home, parsed.home) << shown;
    }
    if (c.outcome == A::BadUsage || c.outcome == A::BadPort) {
      EXPECT_FALSE(parsed.error.empty()) << shown;
    }
  }
}

}  // namespace

// The start-up line a transport prints once the engine has started: where
// the configuration and the descriptor are, what is deployed, where the
// logs go.
#ifndef VELA_CORE_ENGINESUMMARY_H
#define VELA_CORE_ENGINESUMMARY_H

#include <string>

// "VELA_HOME /srv/vela, configuration /srv/vela/velacpp.conf, descriptor
// /srv/vela/server.wsdd: 2 services, 2 handlers; logs in /srv/vela/logs".
// Call after StartEngine.
std::string DescribeEngine();

#endif

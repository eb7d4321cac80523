// The host's own part of a request: the body it read, the response it is
// gathering and what the module set on it. Shared by libmorvexcore (the
// operations modules call) and morvexd (which fills and sends it).
#ifndef MORVEX_REQUESTSTATE_H
#define MORVEX_REQUESTSTATE_H

#include <string>
#include <utility>
#include <vector>

#include "platform/morvex/Morvex.h"

struct MorvexRequestState {
  // Request side, filled by the host before the content handler runs.
  std::string body;      // the whole body (the host reads it before the handler)
  size_t bodyRead = 0;   // bytes handed to the module so far
  bool chunked = false;  // sent with Transfer-Encoding: chunked
  bool prepared = false; // MorvexPrepareBody allowed reading
  std::string timeout;   // name of the running timeout, empty when none

  // Response side.
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;
  bool headerSent = false;
  int sentStatus = 0;  // the status when the header was sent
  std::string output;

  // Ready for another request, keeping the storage of the texts.
  void Reset() {
    body.clear();
    bodyRead = 0;
    chunked = false;
    prepared = false;
    timeout.clear();
    contentType.assign("text/plain");
    headers.clear();
    headerSent = false;
    sentStatus = 0;
    output.clear();
  }
};

#endif

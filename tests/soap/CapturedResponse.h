// A transport stream whose sendText collects the response in memory, piece
// by piece, for byte-exact comparison.
#ifndef VELA_TESTS_SOAP_CAPTUREDRESPONSE_H
#define VELA_TESTS_SOAP_CAPTUREDRESPONSE_H

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/TransportStream.h"

// Gives the engine a zeroed TransportStream whose callback appends the text of each send to
// pieces_, so tests can check the joined response and also where it was split. The stream holds a
// pointer to this object, so it must stay at its address while the stream is in use.
class CapturedResponse {
public:
  CapturedResponse() {
    std::memset(&stream_, 0, sizeof stream_);
    stream_.protocol = PROTOCOL_HTTP;
    stream_.method = REQUEST_POST;
    stream_.outputHandle = this;
    stream_.sendText = &CapturedResponse::SendText;
  }

  TransportStream* stream() { return &stream_; }
  const std::vector<std::string>& pieces() const { return pieces_; }
  std::string text() const {
    std::string all;
    for (const auto& p : pieces_) all += p;
    return all;
  }

private:
  static int32_t SendText(const VelaChar* text, const void* handle) {
    auto* self = static_cast<CapturedResponse*>(const_cast<void*>(handle));
    self->pieces_.emplace_back(text);
    return 0;
  }

  TransportStream stream_;
  std::vector<std::string> pieces_;
};

#endif

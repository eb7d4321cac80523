// Test helpers: a request body served from memory through the transport
// callbacks, envelope text builders, and one deserializer per test.
#ifndef VELA_TESTS_PARSE_REQUESTFIXTURE_H
#define VELA_TESTS_PARSE_REQUESTFIXTURE_H

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/TransportStream.h"
#include "engine/parse/SoapDeSerializer.h"

// A body handed out through readBody in pieces of at most `piece` bytes (and
// never more than the room offered), then length 0.
class MemoryBody {
 public:
  explicit MemoryBody(std::string body, std::size_t piece = 1u << 30) : body_(std::move(body)), piece_(piece) {
    std::memset(&stream_, 0, sizeof stream_);
    stream_.method = REQUEST_POST;
    stream_.protocol = PROTOCOL_HTTP;
    stream_.inputHandle = this;
    stream_.readBody = &MemoryBody::Read;
  }
  TransportStream* Stream() { return &stream_; }
  int Calls() const { return calls_; }
  std::size_t Delivered() const { return offset_; }

 private:
  static int32_t Read(VelaChar* buffer, int32_t size, int32_t* length, const void* handle) {
    MemoryBody* self = static_cast<MemoryBody*>(const_cast<void*>(handle));
    ++self->calls_;
    std::size_t n = std::min({self->body_.size() - self->offset_, static_cast<std::size_t>(size), self->piece_});
    std::memcpy(buffer, self->body_.data() + self->offset_, n);
    self->offset_ += n;
    *length = static_cast<int32_t>(n);
    return 0;
  }

  std::string body_;
  std::size_t piece_;
  std::size_t offset_ = 0;
  int calls_ = 0;
  TransportStream stream_;
};

constexpr const char* kSoap11Ns = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kSoap12Ns = "http://www.w3.org/2003/05/soap-envelope";

// A SOAP 1.1 envelope with the usual declarations around `body` (the content
// of the Body element) and an optional header content.
inline std::string Envelope(const std::string& body, const std::string& header = "",
                            const std::string& ns = kSoap11Ns) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + ns + "\""
      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
      " xmlns:enc06=\"http://www.w3.org/2001/06/soap-encoding\""
      " xmlns:enc12=\"http://www.w3.org/2003/05/soap-encoding\""
      " xmlns:ns1=\"http://soapinterop.org/\" xmlns:ns2=\"http://soapinterop.org/xsd\">";
  if (!header.empty()) s += "<SOAP-ENV:Header>" + header + "</SOAP-ENV:Header>";
  s += "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return s;
}

// `params` inside a method element ns1:«method».
inline std::string Call(const std::string& method, const std::string& params) {
  return Envelope("<ns1:" + method + ">" + params + "</ns1:" + method + ">");
}

class DeserializerTest : public ::testing::Test {
 protected:
  // Parses `body` after Init, as the engine does; returns SetInputStream's result.
  int Parse(const std::string& body, std::size_t piece = 1u << 30) {
    input_.reset(new MemoryBody(body, piece));
    deser_.Init();
    return deser_.SetInputStream(input_->Stream());
  }
  void ParseOk(const std::string& body) { ASSERT_EQ(0, Parse(body)) << deser_.GetError(); }

  SoapDeSerializer deser_;
  std::unique_ptr<MemoryBody> input_;
};

#endif

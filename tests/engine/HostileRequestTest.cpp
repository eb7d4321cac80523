// Requests an attacker would send, through the whole engine in-process with
// the interop echo service: each ends in a clear fault or status, the heap
// stays within a small multiple of the request, and the next normal request
// finds the engine as it was.
#include <unistd.h>

#include <crypt.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/soap/ServerSide.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/HeapCounter.h"

namespace {

const char kEnvelopeOpen[] =
    "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:m=\"http://soapinterop.org/\">";

// `prolog` goes between the XML declaration and the envelope.
std::string Envelope(const std::string& body, const std::string& prolog = "",
                     const std::string& declaration = "<?xml version=\"1.0\"?>") {
  return declaration + prolog + kEnvelopeOpen + "<S:Body>" + body + "</S:Body></S:Envelope>";
}

// `element` inserted after the Body of `envelope`.
std::string AfterBody(std::string envelope, const std::string& element) {
  return envelope.insert(envelope.size() - std::string("</S:Envelope>").size(), element);
}

std::string EchoString(const std::string& text) {
  return Envelope("<m:echoString><inputString xsi:type=\"xsd:string\">" + text + "</inputString></m:echoString>");
}

// A DAG of `levels` levels, each referring `fanOut` times to the next, over
// one large leaf: small to send, huge once every reference is a copy.
std::string Amplifying(const char* method, int levels, int fanOut, size_t leaf) {
  std::string body = std::string("<m:") + method + "><inputString href=\"#r0\"/></m:" + method + ">";
  for (int level = 0; level < levels; ++level) {
    body += "<multiRef id=\"r" + std::to_string(level) + "\">";
    for (int k = 0; k < fanOut; ++k) body += "<x href=\"#r" + std::to_string(level + 1) + "\"/>";
    body += "</multiRef>";
  }
  body += "<multiRef id=\"r" + std::to_string(levels) + "\" xsi:type=\"xsd:string\">" + std::string(leaf, 'v') +
          "</multiRef>";
  return Envelope(body);
}

std::string ManyAttributes(int count) {
  std::string attributes;
  for (int i = 0; i < count; ++i) attributes += " a" + std::to_string(i) + "=''";
  return Envelope("<m:echoString><inputString" + attributes + ">x</inputString></m:echoString>");
}

std::string ManyEmpty(int count) {
  std::string params;
  for (int i = 0; i < count; ++i) params += "<a/>";
  return params;
}

std::string Base64(const std::string& text) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char c : text) {
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += alphabet[(buffer >> bits) & 63];
    }
  }
  if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 63];
  while (out.size() % 4) out += '=';
  return out;
}

std::string UsersFile() { return ::testing::TempDir() + "hostile_users_" + std::to_string(getpid()); }

std::string HostileDeployment() {
  const std::string methods = "echoString echoStringArray echoInteger";
  return "<deployment>"
         "<service name=\"Mirror\"><parameter name=\"className\" value=\"" MIRRORONE_LIB
         "\"/><parameter name=\"allowedMethods\" value=\"" + methods + "\"/></service>"
         "<service name=\"Guarded\"><parameter name=\"className\" value=\"" MIRRORONE_LIB
         "\"/><parameter name=\"allowedMethods\" value=\"" + methods + "\"/>"
         "<parameter name=\"allowedRoles\" value=\"admin\"/></service></deployment>";
}

class HostileRequest : public EngineFixture {
 protected:
  static void SetUpTestSuite() {
    EngineFixture::SetUpTestSuite();
    SetServerSide(true);
  }

  HostileRequest() : EngineFixture("hostile", HostileDeployment(), UsersFile()), users(UsersFile()) {
    struct crypt_data data = {};
    std::ofstream(users) << "alice:" << crypt_r("secret", "$6$hostile$", &data) << ":admin\n"
                         << "bob:" << crypt_r("other", "$6$hostile$", &data) << ":guest\n";
  }
  ~HostileRequest() override { std::remove(users.c_str()); }

  void Serve(Exchange* exchange, const char* uri = "/vela/Mirror", const char* authorization = nullptr) {
    PostTo(exchange, uri, "s", authorization);
  }

  // What the pooled deserializer's parser keeps between requests.
  size_t ParserHeldBytes() {
    SoapDeSerializer* d = nullptr;
    if (deserializers.Get(&d) != 0) return 0;
    size_t held = d->ParserHeldBytes();
    deserializers.Put(d);
    return held;
  }

  void ExpectNormalEcho() {
    Exchange normal;
    normal.body = EchoString("hello");
    Serve(&normal);
    EXPECT_EQ(200, normal.status) << normal.answer;
    EXPECT_NE(std::string::npos, normal.answer.find(">hello</")) << normal.answer;
  }

  std::string users;
};

TEST_F(HostileRequest, EachEndsInAClearFaultWithinBoundedMemory) {
  const std::string bad = Base64(std::string("alice:secret\0x", 14));
  const std::string amplifying = Amplifying("echoString", 15, 2, 60000);
  struct Case {
    const char* what;
    std::string body;
    const char* uri;
    std::string authorization;
    int status;
    const char* expected;  // in the answer
    size_t heap = 8;       // most heap growth, in multiples of the body (plus 1 MiB)
  } cases[] = {
      {"references over a large value", amplifying, "/vela/Mirror", "", 500, "Soap content is not valid"},
      {"the same to an unknown service", amplifying, "/vela/Nobody", "", 500, "not registerd"},
      {"the same to a guarded service without credentials", amplifying, "/vela/Guarded", "", 401, "not allowed"},
      {"the same to a method the service does not allow", Amplifying("echoFloat", 15, 2, 60000), "/vela/Mirror", "",
       500, "not allowed"},
      {"an element with 350,000 attributes", ManyAttributes(350000), "/vela/Nobody", "", 500,
       "Soap content is not valid"},
      {"a missing parameter", Envelope("<m:echoString/>"), "/vela/Mirror", "", 500, "Parameter type mismatch"},
      {"an array declaring more than it carries",
       Envelope("<m:echoStringArray><a enc:arrayType=\"xsd:string[5]\"><i>1</i></a></m:echoStringArray>"),
       "/vela/Mirror", "", 500, "Parameter type mismatch"},
      {"two methods", Envelope("<m:echoString><s>a</s></m:echoString><m:echoInteger><i>1</i></m:echoInteger>"),
       "/vela/Mirror", "", 500, "Soap content is not valid"},
      {"a second Body", AfterBody(EchoString("a"), "<S:Body/>"), "/vela/Mirror", "", 500, "Soap content is not valid"},
      {"a Header after the Body", AfterBody(EchoString("a"), "<S:Header/>"), "/vela/Mirror", "", 500,
       "Soap content is not valid"},
      {"a DOCTYPE without a subset", Envelope("<m:echoString><s>a</s></m:echoString>", "<!DOCTYPE Envelope>"),
       "/vela/Mirror", "", 500, "Soap content is not valid"},
      {"an XML 1.1 body with a control character",
       Envelope("<m:echoString><s>&#x1;</s></m:echoString>", "", "<?xml version=\"1.1\"?>"), "/vela/Mirror",
       "", 500, "Soap content is not valid"},
      {"a caller without the role", EchoString("a"), "/vela/Guarded", "Basic " + Base64("bob:other"), 403,
       "not allowed"},
      {"a password with a NUL", EchoString("a"), "/vela/Guarded", "Basic " + bad, 401, "not allowed"},
      // Parsing itself costs a few hundred bytes per parameter: bounded by the
      // parameter limit, not by a small multiple of a body of empty elements.
      {"a quarter million empty parameters", Envelope("<m:echoString>" + ManyEmpty(262144) + "</m:echoString>"),
       "/vela/Mirror", "", 200, "echoStringResponse", 100},
      {"a carriage return comes back as a reference", EchoString("a&#xD;b"), "/vela/Mirror", "", 200,
       ">a&#xD;b<"},
  };

  ExpectNormalEcho();
  const size_t heldBefore = ParserHeldBytes();
  for (const Case& c : cases) {
    Exchange exchange;
    exchange.body = c.body;
    const size_t live = heap_counter::Live();
    heap_counter::ResetPeak();
    Serve(&exchange, c.uri, c.authorization.empty() ? nullptr : c.authorization.c_str());
    const size_t grew = heap_counter::Peak() - live;
    EXPECT_EQ(c.status, exchange.status) << c.what << "\n" << exchange.answer.substr(0, 600);
    EXPECT_NE(std::string::npos, exchange.answer.find(c.expected)) << c.what << "\n"
                                                                    << exchange.answer.substr(0, 600);
    if (c.status != 200) {
      EXPECT_EQ(std::string::npos, exchange.answer.find("Response")) << c.what << ": no half-built result";
    }
    EXPECT_LE(grew, c.heap * c.body.size() + (1u << 20)) << c.what << ": heap grew by " << grew;
    // Nothing of it stays behind for the next request (buffers kept for
    // reuse are bounded).
    EXPECT_LE(heap_counter::Live(), live + (1u << 20)) << c.what;
    ExpectNormalEcho();
    EXPECT_LE(ParserHeldBytes(), heldBefore + (256u << 10)) << c.what;
  }
}

}  // namespace

// Header and service-name look-ups over the transport record.
#include <gtest/gtest.h>

#include "MemoryStream.h"

namespace {

// Checks the two look-ups that take a header or a service name out of a transport record. Each
// test begins with a valid HTTP record, then spoils one field at a time and restores it before the
// next, so each of those null answers has a single cause.
TEST(FindTransportHeader, AnyLetterCaseFirstMatchHttpOnly) {
  MemoryStream request("/vela/Echo", REQUEST_POST,
                       {{"Content-Type", "text/xml"}, {"soapaction", "lower"}, {"SOAPAction", "\"Echo\""}});
  for (const char* name : {"SOAPAction", "soapaction", "SoapAction", "SOAPACTION"})
    EXPECT_STREQ("lower", FindTransportHeader(&request.stream, name)) << name;
  EXPECT_STREQ("text/xml", FindTransportHeader(&request.stream, "content-type"));
  // One letter short and one letter long: the whole name must match, not a prefix.
  EXPECT_EQ(nullptr, FindTransportHeader(&request.stream, "SOAPActio"));
  EXPECT_EQ(nullptr, FindTransportHeader(&request.stream, "SOAPActionX"));

  request.stream.protocol = 2;
  EXPECT_EQ(nullptr, FindTransportHeader(&request.stream, "SOAPAction"));
  request.stream.protocol = PROTOCOL_HTTP;
  request.stream.headerCount = 0;
  EXPECT_EQ(nullptr, FindTransportHeader(&request.stream, "SOAPAction"));
  request.stream.headerCount = 3;
  request.stream.headers = nullptr;
  EXPECT_EQ(nullptr, FindTransportHeader(&request.stream, "SOAPAction"));
}

// The marker is /vela/ in exact case, and the first one counts, so /vela/vela/Echo gives
// vela/Echo. A query stays in the name. Nothing after the marker gives an empty string, while
// /vela without its closing slash gives null.
TEST(ServiceNameFromUri, TextAfterFirstMarker) {
  const struct {
    const char* uri;
    const char* name;  // null: no name
  } cases[] = {
      {"/vela/Echo", "Echo"},
      {"/vela/", ""},
      {"/x/vela/Echo?wsdl", "Echo?wsdl"},
      {"http://localhost/vela/vela/Echo", "vela/Echo"},
      {"/vela", nullptr},
      {"/Vela/Echo", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    MemoryStream request(c.uri, REQUEST_GET);
    const VelaChar* name = ServiceNameFromUri(&request.stream);
    if (c.name)
      EXPECT_STREQ(c.name, name) << c.uri;
    else
      EXPECT_EQ(nullptr, name) << c.uri;
  }
  MemoryStream request("/vela/Echo", REQUEST_GET);
  request.stream.protocol = 0;
  EXPECT_EQ(nullptr, ServiceNameFromUri(&request.stream));
  request.stream.protocol = PROTOCOL_HTTP;
  request.stream.uri = nullptr;
  EXPECT_EQ(nullptr, ServiceNameFromUri(&request.stream));
}

}  // namespace

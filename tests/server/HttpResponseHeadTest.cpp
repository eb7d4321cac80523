// Response heads: CRLF lines, current date, status, type, Basic challenge.
#include <gtest/gtest.h>

#include "transport/server/HttpResponseHead.h"

namespace {

// Builds response heads from fixed inputs, the time among them, so that the exact bytes can be
// compared, and checks the Basic challenge, extra fields and status numbers without a known reason
// text.
TEST(HttpResponseHead, StatusTypeDateAndClose) {
  // 2003-09-03 09:23:06 UTC
  EXPECT_EQ(
      "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n"
      "Date: Wed, 03 Sep 2003 09:23:06 GMT\r\nConnection: close\r\n\r\n",
      BuildResponseHead(500, "text/xml; charset=utf-8", 1062580986));
  EXPECT_EQ("Thu, 01 Jan 2026 00:00:00 GMT", HttpDate(1767225600));
}

TEST(HttpResponseHead, ChallengeOnlyOn401) {
  std::string refused = BuildResponseHead(401, "text/xml; charset=utf-8", 0);
  EXPECT_EQ(0u, refused.find("HTTP/1.1 401 Unauthorized\r\n"));
  EXPECT_NE(std::string::npos, refused.find("\r\nWWW-Authenticate: Basic realm=\"Vela\"\r\n"));
  for (int status : {200, 400, 403, 500})
    EXPECT_EQ(std::string::npos, BuildResponseHead(status, "text/plain", 0).find("WWW-Authenticate")) << status;
}

// Extra fields come with their own CRLF and stand before the closing empty line. Status 0 turns
// into 500, while 299 keeps its number and gets the reason Unknown.
TEST(HttpResponseHead, ExtraFieldsAndOddStatuses) {
  std::string head = BuildResponseHead(405, "text/plain", 0, "Allow: GET, POST\r\n");
  EXPECT_NE(std::string::npos, head.find("\r\nAllow: GET, POST\r\n\r\n"));
  EXPECT_EQ(0u, BuildResponseHead(0, "", 0).find("HTTP/1.1 500 "));
  EXPECT_EQ(0u, BuildResponseHead(299, "", 0).find("HTTP/1.1 299 Unknown\r\n"));
}

}  // namespace

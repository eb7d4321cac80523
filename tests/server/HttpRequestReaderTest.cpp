// HTTP request reader: whole requests in every split, bounded header and
// body, clear statuses for what cannot be read.
#include <gtest/gtest.h>

#include <random>

#include "transport/server/HttpRequestReader.h"

namespace {

// Feeds `input` in pieces of `step` bytes (0: all at once).
HttpRequestReader::State FeedAll(HttpRequestReader* reader, const std::string& input, size_t step) {
  // A step of 0 gets its own path because the loop below advances by step and would never move on
  // with 0.
  if (step == 0) return reader->Feed(input.data(), input.size());
  // The loop ends once the reader leaves NeedMore, so bytes behind a finished or refused request
  // may never be fed. Ten bytes in steps of 7 go in as 7 and 3.
  for (size_t at = 0; at < input.size() && reader->GetState() == HttpRequestReader::NeedMore; at += step)
    reader->Feed(input.data() + at, std::min(step, input.size() - at));
  return reader->GetState();
}

// Feeds each request whole, byte by byte and seven bytes at a time, since the result must not
// depend on where the pieces are cut, for example between CR and LF.
TEST(HttpRequestReader, CompleteRequestsInAnySplit) {
  const struct {
    const char* name;
    std::string input;
    const char* method;
    const char* path;
    const char* body;
  } cases[] = {
      {"crlf post", "POST /vela/Echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nSOAPAction: \"Echo\"\r\n\r\nhello",
       "POST", "/vela/Echo", "hello"},
      {"lf only", "POST /vela/Echo HTTP/1.0\nContent-Length: 3\n\nabc", "POST", "/vela/Echo", "abc"},
      {"mixed ends", "GET /vela/ HTTP/1.1\r\nHost: x\n\r\n", "GET", "/vela/", ""},
      {"query and fragment go", "GET /vela/Echo?wsdl#top HTTP/1.1\r\n\r\n", "GET", "/vela/Echo", ""},
      {"absolute form", "GET http://localhost:8080/vela/Echo?wsdl HTTP/1.1\r\n\r\n", "GET", "/vela/Echo", ""},
      {"absolute form without path", "GET http://localhost HTTP/1.1\r\n\r\n", "GET", "/", ""},
      {"leading empty lines", "\r\n\r\nGET /vela/ HTTP/1.1\r\n\r\n", "GET", "/vela/", ""},
      {"bytes after the body are ignored", "POST /p HTTP/1.1\r\nContent-Length: 2\r\n\r\nokGET / HTTP/1.1\r\n\r\n",
       "POST", "/p", "ok"},
      {"body with NUL and CRLF", "POST /p HTTP/1.1\r\nContent-Length: 4\r\n\r\n" + std::string("\0\r\n\x7f", 4),
       "POST", "/p", nullptr},
      {"leading zeros", "POST /p HTTP/1.1\r\nContent-Length: 0003\r\n\r\nabc", "POST", "/p", "abc"},
      {"equal duplicates", "POST /p HTTP/1.1\r\nContent-Length: 1\r\ncontent-length: 1\r\n\r\nz", "POST", "/p", "z"},
      {"long uri", "GET /vela/" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n", "GET", nullptr, ""},
  };
  for (const auto& c : cases) {
    for (size_t step : {0, 1, 7}) {
      HttpRequestReader reader;
      ASSERT_EQ(HttpRequestReader::Complete, FeedAll(&reader, c.input, step)) << c.name << " step " << step;
      const HttpRequest& request = reader.GetRequest();
      EXPECT_EQ(c.method, request.method) << c.name;
      if (c.path) {
        EXPECT_EQ(c.path, request.path) << c.name;
      }
      // A null body marks the case that cannot be compared as a C string: its four bytes start
      // with NUL and would read as an empty text.
      if (c.body) {
        EXPECT_EQ(c.body, request.body) << c.name;
      }
    }
  }
}

// Fields whose names differ in case alone stay separate, in order of arrival. Blanks around a
// value go, its quotes stay, and a field without a value is kept as empty.
TEST(HttpRequestReader, HeadersKeepOrderNameAndTrimmedValue) {
  HttpRequestReader reader;
  std::string input = "POST /vela/Echo HTTP/1.1\r\nSOAPAction:   \"urn:x\"  \r\nsoapaction: b\r\nX-Empty:\r\n\r\n";
  ASSERT_EQ(HttpRequestReader::Complete, FeedAll(&reader, input, 0));
  const auto& headers = reader.GetRequest().headers;
  ASSERT_EQ(3u, headers.size());
  EXPECT_EQ("SOAPAction", headers[0].first);
  EXPECT_EQ("\"urn:x\"", headers[0].second);
  EXPECT_EQ("soapaction", headers[1].first);
  EXPECT_EQ("", headers[2].second);
  EXPECT_EQ("/vela/Echo", reader.GetRequest().target);
  EXPECT_EQ("HTTP/1.1", reader.GetRequest().version);
}

// A refusal must carry the same status in all three splits. The length 4194305 is 4 * 1024 * 1024
// + 1 and is refused from the header alone, as no body follows. A number too long for 64 bits
// counts as too large (413), not as malformed (400).
TEST(HttpRequestReader, UnreadableRequestsGetTheirStatus) {
  const struct {
    const char* name;
    std::string input;
    int status;
  } cases[] = {
      {"no version", "GET /vela/\r\n\r\n", 400},
      {"two spaces", "GET  /vela/ HTTP/1.1\r\n\r\n", 400},
      {"extra token", "GET /vela/ HTTP/1.1 x\r\n\r\n", 400},
      {"bad version", "GET /vela/ HTTX/1.1\r\n\r\n", 400},
      {"future version", "GET /vela/ HTTP/2.0\r\n\r\n", 505},
      {"control in target", "GET /ve\x01la/ HTTP/1.1\r\n\r\n", 400},
      {"bad method", "G(T / HTTP/1.1\r\n\r\n", 400},
      {"header without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", 400},
      {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", 400},
      {"space before colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", 400},
      {"NUL in value", "GET / HTTP/1.1\r\nA: " + std::string(1, '\0') + "\r\n\r\n", 400},
      {"bare CR in value", "GET / HTTP/1.1\r\nA: b\rc\r\n\r\n", 400},
      {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 12a\r\n\r\n", 400},
      {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"empty length", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", 400},
      {"conflicting lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
      {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411},
      {"body over the limit", "POST / HTTP/1.1\r\nContent-Length: 4194305\r\n\r\n", 413},
      {"huge length", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
      {"header over the limit", "GET / HTTP/1.1\r\nA: " + std::string(70000, 'a') + "\r\n\r\n", 431},
      {"no header end", "GET / HTTP/1.1\r\nA: b\r\n" + std::string(70000, 'x'), 431},
      {"endless empty lines", std::string(70000, '\n'), 431},
      {"only a header line", "Host: x\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    for (size_t step : {0, 1, 1000}) {
      HttpRequestReader reader;
      EXPECT_EQ(HttpRequestReader::Failed, FeedAll(&reader, c.input, step)) << c.name << " step " << step;
      EXPECT_EQ(c.status, reader.GetErrorStatus()) << c.name << " step " << step;
    }
  }
}

// The body is exactly as long as maxBodyBytes allows, 10 bytes, and must pass. Its header takes 17
// + 20 + 2 = 39 bytes, well under the bound of 64.
TEST(HttpRequestReader, BodyAtTheLimitIsRead) {
  HttpLimits limits;
  limits.maxBodyBytes = 10;
  limits.maxHeaderBytes = 64;
  HttpRequestReader reader(limits);
  std::string input = "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789";
  EXPECT_EQ(HttpRequestReader::Complete, FeedAll(&reader, input, 3));
  EXPECT_EQ("0123456789", reader.GetRequest().body);

  // Here the header takes 17 + 65 + 2 = 84 bytes and breaks the bound of 64.
  HttpRequestReader small(limits);
  EXPECT_EQ(HttpRequestReader::Failed,
            FeedAll(&small, "POST / HTTP/1.1\r\nX: " + std::string(60, 'x') + "\r\n\r\n", 0));
  EXPECT_EQ(431, small.GetErrorStatus());
}

TEST(HttpRequestReader, IncompleteRequestsWait) {
  HttpRequestReader reader;
  EXPECT_EQ(HttpRequestReader::NeedMore, FeedAll(&reader, "POST / HTTP/1.1\r\nContent-Length: 4\r\n", 0));
  EXPECT_FALSE(reader.HeaderComplete());
  // The first part ended after a header line, not after the empty line, so the header was still
  // open. This part closes it and brings 2 of the 4 body bytes, leaving 2 missing.
  EXPECT_EQ(HttpRequestReader::NeedMore, FeedAll(&reader, "Expect: 100-continue\r\n\r\nab", 0));
  EXPECT_TRUE(reader.HeaderComplete());
  EXPECT_TRUE(reader.ExpectsContinue());
  EXPECT_EQ(2u, reader.BodyBytesMissing());
  EXPECT_EQ(HttpRequestReader::Complete, FeedAll(&reader, "cdEXTRA", 0));
  EXPECT_EQ("abcd", reader.GetRequest().body);
}

TEST(HttpRequestReader, PipelinedRequestsReadOneAfterAnother) {
  // Three requests in one stream, in any split: each comes out whole, and
  // what follows it is handed on untouched.
  std::string stream = "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nonePOST /b HTTP/1.1\r\n"
                       "Content-Length: 0\r\n\r\nGET /c HTTP/1.1\r\n\r\nGET /d";
  for (size_t step : {0, 1, 5, 40}) {
    std::vector<std::string> paths;
    std::string pending;
    size_t at = 0;
    HttpRequestReader reader;
    for (;;) {
      // A finished request is taken out before more of the stream is fed, because the bytes behind
      // it may already hold the next whole request.
      if (reader.GetState() == HttpRequestReader::Complete) {
        paths.push_back(reader.GetRequest().path + "=" + reader.GetRequest().body);
        // The rest has to be fetched before the reader is replaced, since the assignment drops
        // whatever the old one still held.
        pending = reader.TakeRest();
        reader = HttpRequestReader();
        reader.Feed(pending.data(), pending.size());
        // Going back to the state check without feeding matters at step 0: the whole stream is in
        // by then, and /b and /c can come out of the rest alone.
        continue;
      }
      if (at >= stream.size()) break;
      size_t piece = step == 0 ? stream.size() : std::min(step, stream.size() - at);
      reader.Feed(stream.data() + at, piece);
      at += piece;
    }
    EXPECT_EQ((std::vector<std::string>{"/a=one", "/b=", "/c="}), paths) << step;
    EXPECT_EQ(HttpRequestReader::NeedMore, reader.GetState()) << step;
  }
}

// HTTP/1.1 stays open unless told to close, and HTTP/1.0 closes unless told to stay open. The
// option is found inside a comma-separated list and in any letter case, and close wins over
// keep-alive.
TEST(HttpRequestReader, KeepAliveFollowsVersionAndConnection) {
  const struct {
    const char* request;
    bool keep;
  } cases[] = {
      {"GET / HTTP/1.1\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nConnection: Upgrade, CLOSE\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
      {"GET / HTTP/1.0\r\nConnection: keep-alive, close\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    HttpRequestReader reader;
    ASSERT_EQ(HttpRequestReader::Complete, FeedAll(&reader, c.request, 0)) << c.request;
    EXPECT_EQ(c.keep, reader.KeepAlive()) << c.request;
  }
}

TEST(HttpRequestReader, RandomBytesNeverCrashOrHang) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string input(random() % 2000, '\0');
    for (char& c : input) {
      // Of the 16 picks, 2 give a line feed and 1 each a CR, a colon and a space; the other 11
      // take a random byte.
      unsigned pick = random() % 16;
      c = pick < 2 ? '\n' : pick < 3 ? '\r' : pick < 4 ? ':' : pick < 5 ? ' ' : static_cast<char>(random());
    }
    // Odd rounds begin with a valid request line and length, so the noise reaches the header field
    // parsing instead of failing in the first line.
    if (round % 2) input = "POST /vela/x HTTP/1.1\r\nContent-Length: 3\r\n" + input;
    HttpRequestReader reader;
    // The step runs from 1 to 50, never 0. The returned state is ignored because waiting,
    // completing and failing are all acceptable for noise.
    FeedAll(&reader, input, 1 + random() % 50);
    if (reader.GetState() == HttpRequestReader::Failed) {
      EXPECT_GE(reader.GetErrorStatus(), 400);
      EXPECT_LT(reader.GetErrorStatus(), 600);
    }
  }
}

}  // namespace

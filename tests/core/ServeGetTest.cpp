// Front door GET answers and dispatch, through an in-memory transport record.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "MemoryStream.h"
#include "engine/core/ServeRequest.h"
#include "engine/deploy/DeploymentConfig.h"
#include "tests/deploy/TempFolder.h"

namespace {

// Sends GET requests through in-memory transport records and compares the answers with the exact
// expected text. The fixture builds a temporary folder holding Vela/wsdls and makes it the working
// directory, because the deployment under test is given no path of its own. The page tests fill
// that deployment by hand and rebuild the expected page from the head, one row per service and the
// foot. The other tests read WSDL files and schemas, or go through ServeRequest, which picks the
// answer by protocol and method.
const char kHead[] =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>Vela C++: deployed web services</title><style>"
    "h1,h2,p{text-align:center}table{width:100%;border-collapse:collapse}"
    "th,td{border:1px solid;padding:2px 6px;text-align:left}"
    "</style></head><body>\n<h1>Welcome to Vela C++</h1>\n"
    "<h2>List of Deployed Web services</h2>\n<table><thead>"
    "<tr><th style=\"width:20%\">Web Service</th><th style=\"width:10%\">WSDL</th>"
    "<th style=\"width:70%\">Description</th></tr></thead><tbody>\n";
const char kFoot[] = "</tbody></table>\n<p>Copyright &copy; 2026 The Vela C++ project</p></body></html>\n";

// Nothing is escaped here: the caller passes name and description as HTML text and the link
// already percent-encoded, with its prefix if one is due.
std::string Row(const std::string& name, const std::string& link, const std::string& description) {
  return "<tr><td>" + name + "</td><td><a href=\"./" + link + "?wsdl\">wsdl</a></td><td>" + description +
         "</td></tr>\n";
}

class ServeGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a null buffer getcwd allocates the result, so it is copied into previous_ and then
    // freed.
    char* previous = getcwd(nullptr, 0);
    previous_ = previous;
    free(previous);
    ASSERT_EQ(0, mkdir((folder_.Path() + "/Vela").c_str(), 0755));
    ASSERT_EQ(0, mkdir((folder_.Path() + "/Vela/wsdls").c_str(), 0755));
    // A folder whose name ends in .wsdl, so that asking for Dir finds something that exists but is
    // not a file.
    ASSERT_EQ(0, mkdir((folder_.Path() + "/Vela/wsdls/Dir.wsdl").c_str(), 0755));
    // Ten lines of 19 bytes and ten of 20 make 390 bytes, too many for one piece of at most 63.
    for (int i = 0; i < 20; ++i) wsdl_ += "<line number=\"" + std::to_string(i) + "\"/>\n";
    folder_.Write("Vela/wsdls/Echo.wsdl", wsdl_);
    ASSERT_EQ(0, chdir(folder_.Path().c_str()));
  }
  // Runs before the fixture's members are destroyed, so the process has left the temporary folder
  // by the time folder_ goes.
  void TearDown() override { ASSERT_EQ(0, chdir(previous_.c_str())); }

  void Deploy(const char* name, const char* description) {
    ServiceEntry* service = new ServiceEntry;
    service->SetName(name);
    // A null description leaves the entry's default in place, which the page then shows.
    if (description) service->SetDescription(description);
    deployment_.AddService(service);
  }
  // Every answer sets its status and type and sends the head once, first.
  static void ExpectOneHead(const MemoryStream& answer, int status, const char* type) {
    EXPECT_EQ(1, answer.headerCalls);
    EXPECT_FALSE(answer.textBeforeHeaders);
    EXPECT_EQ(status, answer.status);
    EXPECT_EQ(type, answer.type);
  }

  TempFolder folder_;
  std::string previous_;
  std::string wsdl_;
  DeploymentConfig deployment_;
};

TEST_F(ServeGetTest, ServicePageListsServicesByName) {
  // Deployed in reverse order, so the expected rows can only come from sorting by name.
  Deploy("Zeta", "Last one");
  Deploy("Alpha", nullptr);
  MemoryStream answer("http://localhost/vela/", REQUEST_GET);
  EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_));
  EXPECT_EQ(kHead + Row("Alpha", "Alpha", "No description provided") + Row("Zeta", "Zeta", "Last one") + kFoot,
            answer.Text());
  ExpectOneHead(answer, 200, "text/html");
}

// From "/" a relative link to ./Echo would miss the service path, so the row links to ./vela/Echo
// instead.
TEST_F(ServeGetTest, ServicePageOutsideTheVelaPathLinksWithPrefix) {
  Deploy("Echo", "Echoes");
  MemoryStream answer("/", REQUEST_GET);
  EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_));
  EXPECT_EQ(kHead + Row("Echo", "vela/Echo", "Echoes") + kFoot, answer.Text());
}

TEST_F(ServeGetTest, EmptyServiceTableHasNoRows) {
  Deploy("Gone", nullptr);
  // Adding and then removing a service leaves an empty table rather than a null one, which is why
  // this gives a page without rows and not the 503 page.
  deployment_.RemoveService("Gone");
  MemoryStream answer("/vela/", REQUEST_GET);
  EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_));
  // The cast is needed because two character arrays cannot be joined with a plus sign; in the
  // other tests Row already supplies a string.
  EXPECT_EQ(std::string(kHead) + kFoot, answer.Text());
}

TEST_F(ServeGetTest, NoDescriptorPage) {
  // A deployment whose service table was never created and a null deployment must give the same
  // page.
  const DeploymentConfig* deployments[] = {&deployment_, nullptr};
  for (const DeploymentConfig* deployment : deployments) {
    MemoryStream answer("/vela/", REQUEST_GET);
    EXPECT_EQ(FAIL, ServeGetRequest(&answer.stream, deployment));
    EXPECT_EQ(
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>Vela C++: no deployment</title></head><body>\n"
        "<h1>Welcome to Vela C++</h1>\n<h2>Deployment Descripter Not Found</h2>\n</body></html>\n",
        answer.Text());
    ExpectOneHead(answer, 503, "text/html");
  }
}

TEST_F(ServeGetTest, WsddFileInSmallPieces) {
  // The path marker may stand further along in the URI; the text after it, Echo, selects
  // Vela/wsdls/Echo.wsdl.
  MemoryStream answer("/x/vela/Echo", REQUEST_GET);
  EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_));
  EXPECT_EQ(wsdl_, answer.Text());
  ASSERT_GT(answer.pieces.size(), 1u);
  for (const std::string& piece : answer.pieces) EXPECT_LE(piece.size(), 63u);
  ExpectOneHead(answer, 200, "text/xml; charset=utf-8");
}

// The same name is written in two ways: as HTML text in the first cell, where < becomes &lt;, and
// percent-encoded in the link, where < becomes %3C. The description is escaped as text, single
// quotes included.
TEST_F(ServeGetTest, ServicePageEscapesDescriptorTexts) {
  Deploy("a<b>&\"c", "<script>alert('x')</script> & more");
  MemoryStream answer("/vela/", REQUEST_GET);
  EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_));
  EXPECT_EQ(kHead + Row("a&lt;b&gt;&amp;&quot;c", "a%3Cb%3E%26%22c",
                        "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; more") +
                kFoot,
            answer.Text());
}

TEST_F(ServeGetTest, WsdlAddressFollowsTheHostTheClientUsed) {
  // Mixes what must change with what must not: address elements under two prefixes, one with
  // single quotes and extra blanks, then an addressing element and an xlocation attribute that
  // only resemble them.
  folder_.Write("Vela/wsdls/Addr.wsdl",
                "<definitions><!-- keep --><port><soap:address location=\"http://127.0.0.1:8080/vela/Addr\"/>"
                "</port><port><soap12:address  location = 'http://old/x' /></port>"
                "<wsa:addressing location=\"http://stay\"/><address xlocation=\"http://stay\"/></definitions>");
  const std::string moved =
      "<definitions><!-- keep --><port><soap:address location=\"http://127.0.0.1:19001/vela/Addr\"/>"
      "</port><port><soap12:address  location = 'http://127.0.0.1:19001/vela/Addr' /></port>"
      "<wsa:addressing location=\"http://stay\"/><address xlocation=\"http://stay\"/></definitions>";
  const std::string original =
      "<definitions><!-- keep --><port><soap:address location=\"http://127.0.0.1:8080/vela/Addr\"/>"
      "</port><port><soap12:address  location = 'http://old/x' /></port>"
      "<wsa:addressing location=\"http://stay\"/><address xlocation=\"http://stay\"/></definitions>";
  // Only the first host is usable. A missing or empty header, or one holding quotes, markup or a
  // blank, leaves the stored addresses as they are, so header text cannot break out of the
  // attribute.
  const struct {
    const char* host;  // null: no Host header
    bool moves;
  } cases[] = {
      {"127.0.0.1:19001", true}, {nullptr, false}, {"evil\"/><x a=\"", false}, {"", false}, {"a b", false},
  };
  for (const auto& c : cases) {
    std::vector<HeaderPair> headers;
    if (c.host) headers.push_back(HeaderPair{"host", c.host});
    MemoryStream answer("/vela/Addr", REQUEST_GET, headers);
    EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_));
    EXPECT_EQ(c.moves ? moved : original, answer.Text()) << (c.host ? c.host : "(none)");
  }
}

TEST_F(ServeGetTest, EncodingSchemaIsServedByTheEngine) {
  // The fixture creates no schemas folder, so this answer cannot come from a file under the
  // working directory.
  MemoryStream answer("/vela/schemas/soap-encoding.xsd", REQUEST_GET);
  EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_));
  ExpectOneHead(answer, 200, "text/xml; charset=utf-8");
  const std::string text = answer.Text();
  EXPECT_NE(std::string::npos, text.find("targetNamespace=\"http://schemas.xmlsoap.org/soap/encoding/\""));
  for (const char* name : {"name=\"Array\"", "name=\"arrayType\"", "name=\"base64\""})
    EXPECT_NE(std::string::npos, text.find(name)) << name;
}

// The shipped WSDL folder holds the same schemas, for WSDLs read from files.
TEST_F(ServeGetTest, ShippedSchemaFilesAreTheServedOnes) {
  for (const char* name : {"soap-encoding.xsd", "soap-encoding-items.xsd"}) {
    std::string uri = std::string("/vela/schemas/") + name;
    MemoryStream answer(uri.c_str(), REQUEST_GET);
    EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_));
    // Read from the source tree by its full path, since the working directory is the temporary
    // folder.
    std::ifstream file(std::string(VELA_SOURCE_DIR "/deploy/Vela/wsdls/schemas/") + name);
    std::stringstream shipped;
    shipped << file.rdbuf();
    EXPECT_EQ(shipped.str(), answer.Text()) << name;
  }
}

TEST_F(ServeGetTest, NamesThatAreNoPlainWsdlFileOpenNothing) {
  // This file lies one level above wsdls, where ../secret would lead, and a..b.wsdl lies inside
  // it. Both exist, so a 404 for them comes from the name and not from a missing file.
  folder_.Write("Vela/secret.wsdl", "secret");
  folder_.Write("Vela/wsdls/a..b.wsdl", "dots");
  // Echo.wsdl exists as well, yet Echo?wsdl and ./Echo find nothing: the name is taken whole, with
  // no query cut off and no path tidied up.
  const char* names[] = {"Missing",  "Echo?wsdl",        "../secret",   "..%2Fsecret", "wsdls/../Echo",
                         "./Echo",   "..\\secret",       "Echo\x01",    "Dir",         "a..b",
                         "/etc/passwd", "../../../../etc/passwd\x7f"};
  for (const char* name : names) {
    std::string uri = std::string("/vela/") + name;
    MemoryStream answer(uri.c_str(), REQUEST_GET);
    // A refused name still returns SUCCESS, because the 404 page was delivered; FAIL is kept for
    // cases such as a missing deployment.
    EXPECT_EQ(SUCCESS, ServeGetRequest(&answer.stream, &deployment_)) << name;
    EXPECT_EQ("<h3>Url not available</h3>", answer.Text()) << name;
    ExpectOneHead(answer, 404, "text/html");
  }
}

TEST_F(ServeGetTest, DispatchByProtocolAndMethod) {
  MemoryStream unknown("/vela/", REQUEST_GET);
  unknown.stream.protocol = 2;
  EXPECT_EQ(FAIL, ServeRequest(&unknown.stream));
  EXPECT_EQ("Unknown Protocol", unknown.Text());
  ExpectOneHead(unknown, 400, "text/plain");

  // Unlike an unknown protocol, which gets a 400 text, another method returns FAIL with nothing
  // sent, neither head nor body.
  MemoryStream put("/vela/", REQUEST_OTHER);
  EXPECT_EQ(FAIL, ServeRequest(&put.stream));
  EXPECT_TRUE(put.pieces.empty());
  EXPECT_EQ(0, put.headerCalls);

  MemoryStream mute("/vela/", REQUEST_GET);
  // Without a way to send text no answer could be completed, so the head must not go out either.
  mute.stream.sendText = nullptr;
  EXPECT_EQ(FAIL, ServeRequest(&mute.stream));
  EXPECT_EQ(0, mute.headerCalls);

  EXPECT_EQ(FAIL, ServeRequest(nullptr));

  // Without an engine start there is no deployment to list.
  MemoryStream page("/vela/", REQUEST_GET);
  // ServeRequest takes no deployment argument, so the fixture's deployment_ plays no part here.
  EXPECT_EQ(FAIL, ServeRequest(&page.stream));
  EXPECT_NE(std::string::npos, page.Text().find("Deployment Descripter Not Found"));
}

}  // namespace

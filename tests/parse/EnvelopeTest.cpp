// The request as a whole: SOAP versions, header blocks, what is refused
// (no body, too large, DOCTYPE, malformed, not an Envelope) and the reuse of
// one deserializer across requests.
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/parse/RequestFixture.h"

#include "engine/soap/SoapEnvelope.h"
#include "engine/soap/SoapHeader.h"
#include "engine/soap/SoapMethod.h"

// Parses whole requests and checks what the envelope, header, method and getters report
// afterwards, and which bodies are refused. ParseOk is for requests that have to succeed, while
// Parse returns 0 or -1 so that a refusal can be asserted. A refused body leaves an error text but
// no method, parameter or header. The parses within a test share one deserializer, so the tests
// also show that nothing of an earlier request remains. NoDecl and Utf16 turn a request into
// variants with another declaration or encoding.
TEST_F(DeserializerTest, SoapVersionFollowsTheEnvelopeNamespace) {
  ParseOk(Call("echoString", "<s>x</s>"));
  // Version 0 stands for SOAP 1.1, 1 for SOAP 1.2 and 2 for any other envelope namespace,
  // including none at all.
  EXPECT_EQ(0, deser_.GetVersion());
  ParseOk(Envelope("<m:echoString xmlns:m='urn:m'><s>x</s></m:echoString>", "", kSoap12Ns));
  EXPECT_EQ(1, deser_.GetVersion());
  EXPECT_STREQ("x", deser_.GetString());
  // Another namespace is accepted so that the engine can answer VersionMismatch.
  ParseOk(Envelope("<m/>", "", "http://example.org/not-soap"));
  EXPECT_EQ(2, deser_.GetVersion());
  ASSERT_EQ(0, Parse("<Envelope><Body><m/></Body></Envelope>"));
  EXPECT_EQ(2, deser_.GetVersion());
}

TEST_F(DeserializerTest, EnvelopeRecordsPrefixDeclarationAndAttributes) {
  ParseOk("<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/' "
          "e:encodingStyle='http://schemas.xmlsoap.org/soap/encoding/'><e:Body><m/></e:Body></e:Envelope>");
  SoapEnvelope* env = deser_.GetEnvelope();
  ASSERT_NE(nullptr, env);
  EXPECT_EQ("e", env->GetPrefix());
  // The xmlns:e declaration is kept apart from the ordinary attributes, which is why each list has
  // exactly one entry.
  ASSERT_EQ(1u, env->GetNamespaceDecls().size());
  EXPECT_EQ(kSoap11Ns, env->GetNamespaceDecls()[0]->GetValue());
  ASSERT_EQ(1u, env->GetAttributes().size());
  EXPECT_EQ("encodingStyle", env->GetAttributes()[0]->GetLocalName());
  // A method without prefix gets no prefix, but keeps its namespace.
  ASSERT_NE(nullptr, deser_.GetMethod());
  EXPECT_EQ("", deser_.GetMethod()->GetPrefix());
}

TEST_F(DeserializerTest, HeaderBlocksWithTheirText) {
  ParseOk(Envelope("<ns1:m/>",
                   "<t:Trace xmlns:t='urn:trace' SOAP-ENV:mustUnderstand='1'>abc&amp;d</t:Trace>"
                   "<Plain>one</Plain>"
                   "<w:Sec xmlns:w='urn:sec'>\n  <w:User>bob</w:User>\n  <w:Pw>x</w:Pw>\n</w:Sec>"));
  ISoapHeader* header = deser_.GetHeader();
  ASSERT_NE(nullptr, header);
  ASSERT_EQ(3, header->GetHeaderBlockCount());
  IHeaderBlock* trace = header->GetFirstHeaderBlock();
  ASSERT_NE(nullptr, trace);
  EXPECT_STREQ("Trace", trace->getLocalName());
  EXPECT_STREQ("t", trace->getPrefix());
  EXPECT_STREQ("urn:trace", trace->getUri());
  ASSERT_NE(nullptr, trace->getFirstChild());
  // The text arrives with its entities resolved: &amp; in the message is a plain & here.
  EXPECT_EQ("abc&d", trace->getFirstChild()->getValue());
  IHeaderBlock* plain = deser_.GetHeaderBlock("Plain", nullptr);
  ASSERT_NE(nullptr, plain);
  // An element without a prefix gives the empty string, not null, so the result can be compared
  // directly.
  EXPECT_STREQ("", plain->getPrefix());
  EXPECT_EQ("one", plain->getFirstChild()->getValue());
  // Nested elements stay inside their block as elements; blank layout between them is no node.
  IHeaderBlock* sec = deser_.GetHeaderBlock("Sec", "urn:sec");
  ASSERT_NE(nullptr, sec);
  ASSERT_EQ(2, sec->getChildCount());
  EXPECT_EQ(ELEMENT_NODE, sec->getChild(0)->getNodeType());
  EXPECT_STREQ("User", sec->getChild(0)->getLocalName());
  EXPECT_EQ("bob", sec->getChild(0)->getValue());
  EXPECT_EQ("x", sec->getChild(1)->getValue());
  // An index past the last child gives null.
  EXPECT_EQ(nullptr, sec->getChild(2));
  // The namespace takes part in the lookup: the same local name under another URI is not found.
  EXPECT_EQ(nullptr, deser_.GetHeaderBlock("Sec", "urn:other"));
  // The header does not disturb the body.
  EXPECT_STREQ("m", deser_.GetMethodName());
}

// What a handler needs to read a structured header such as a security token.
TEST_F(DeserializerTest, HeaderBlocksKeepAttributesAndElementStructure) {
  ParseOk(Envelope("<ns1:m/>",
                   "<w:Security xmlns:w='urn:sec' SOAP-ENV:mustUnderstand='1' SOAP-ENV:actor='urn:next' id='s1'>"
                   "<w:Token w:kind='user' plain='yes'><w:Name>bob</w:Name>"
                   "<p:Pw xmlns:p='urn:pw' p:type='text'> s&lt;cret </p:Pw></w:Token>tail<Empty/></w:Security>"));
  IHeaderBlock* block = deser_.GetHeaderBlock("Security", "urn:sec");
  ASSERT_NE(nullptr, block);
  // Only mustUnderstand, actor and id are counted; the xmlns:w declaration is no attribute here.
  ASSERT_EQ(3, block->getAttributeCount());
  EXPECT_STREQ("mustUnderstand", block->getAttributeLocalName(0));
  EXPECT_STREQ(kSoap11Ns, block->getAttributeUri(0));
  EXPECT_STREQ("1", block->getAttributeValue(0));
  EXPECT_STREQ("urn:next", block->getAttribute("actor", kSoap11Ns));
  // An attribute without a prefix is in no namespace. An empty and a null URI both find it, but
  // the envelope's URI does not.
  EXPECT_STREQ("s1", block->getAttribute("id", ""));
  EXPECT_STREQ("s1", block->getAttribute("id", nullptr));
  EXPECT_EQ(nullptr, block->getAttribute("id", kSoap11Ns));
  EXPECT_EQ(nullptr, block->getAttributeValue(3));

  ASSERT_EQ(3, block->getChildCount());  // Token, the text "tail", Empty
  INode* token = block->getChild(0);
  EXPECT_STREQ("Token", token->getLocalName());
  EXPECT_STREQ("w", token->getPrefix());
  EXPECT_STREQ("urn:sec", token->getUri());
  EXPECT_STREQ("user", token->getAttribute("kind", "urn:sec"));
  // Although its element is in urn:sec, the unprefixed attribute is not, so it is found under the
  // empty URI.
  EXPECT_STREQ("yes", token->getAttribute("plain", ""));
  ASSERT_EQ(2, token->getChildCount());
  INode* pw = token->getChild(1);
  EXPECT_STREQ("Pw", pw->getLocalName());
  EXPECT_STREQ("urn:pw", pw->getUri());
  EXPECT_STREQ("text", pw->getAttribute("type", "urn:pw"));
  ASSERT_EQ(1, pw->getChildCount());
  EXPECT_EQ(TEXT_NODE, pw->getChild(0)->getNodeType());
  EXPECT_EQ(" s<cret ", pw->getChild(0)->getValue());  // a leaf keeps its blanks
  // The value of an element joins the text of all its descendants in document order, here "bob"
  // from Name and " s<cret " from Pw.
  EXPECT_EQ("bob s<cret ", token->getValue());
  EXPECT_EQ(TEXT_NODE, block->getChild(1)->getNodeType());
  EXPECT_EQ("tail", block->getChild(1)->getValue());
  EXPECT_STREQ("Empty", block->getChild(2)->getLocalName());
  EXPECT_EQ(0, block->getChild(2)->getChildCount());
  EXPECT_FALSE(block->isProcessed());
}

TEST_F(DeserializerTest, NoHeaderGivesNull) {
  ParseOk(Call("m", ""));
  EXPECT_EQ(nullptr, deser_.GetHeader());
  EXPECT_EQ(nullptr, deser_.GetHeaderBlock("x", nullptr));
}

TEST_F(DeserializerTest, FaultAsFirstBodyElementBecomesTheMethod) {
  // Fault gets no special treatment as the first element of the Body, and its name is reported
  // without the prefix.
  ParseOk(Envelope("<SOAP-ENV:Fault><faultcode>x</faultcode></SOAP-ENV:Fault>"));
  EXPECT_STREQ("Fault", deser_.GetMethodName());
}

TEST_F(DeserializerTest, ElementsOutsideHeaderAndBodyAreIgnoredWithTheirContent) {
  // The Body inside Extra is not a direct child of the Envelope, so its content must not be taken
  // for the method.
  ParseOk("<SOAP-ENV:Envelope xmlns:SOAP-ENV='http://schemas.xmlsoap.org/soap/envelope/'>"
          "<Extra><Body><wrong/></Body></Extra><SOAP-ENV:Body><right><a>1</a></right></SOAP-ENV:Body>"
          "</SOAP-ENV:Envelope>");
  EXPECT_STREQ("right", deser_.GetMethodName());
  EXPECT_EQ(1, deser_.GetInt());
}

// The envelope text without its XML declaration.
std::string NoDecl(const std::string& body) { return body.substr(body.find("?>") + 2); }

// Little-endian UTF-16 with a byte order mark, from ASCII text.
std::string Utf16(const std::string& ascii) {
  std::string wide = "\xFF\xFE";
  // Each character becomes two bytes, the low one first, so 'A' is 41 00. The fixed zero byte
  // makes this right for ASCII input only.
  for (char c : ascii) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

TEST_F(DeserializerTest, BodiesInOtherEncodingsAreRead) {
  // NoDecl first removes the request's own declaration, because a document with two is refused.
  ParseOk(Utf16("<?xml version='1.0' encoding='UTF-16'?>" + NoDecl(Call("echoString", "<s>wide</s>"))));
  EXPECT_STREQ("echoString", deser_.GetMethodName());
  EXPECT_STREQ("wide", deser_.GetString());
  ParseOk("<?xml version='1.0' encoding='ISO-8859-1'?>" + NoDecl(Call("echoString", "<s>caf\xE9</s>")));
  // The single Latin-1 byte E9 comes back as the two UTF-8 bytes C3 A9.
  EXPECT_STREQ("caf\xC3\xA9", deser_.GetString());
}

TEST_F(DeserializerTest, RefusedBodies) {
  // Two offsets in this table are lengths. The 20 is that of </SOAP-ENV:Envelope>, so the insert
  // lands just before the closing tag. The 38 is that of <?xml version='1.0' encoding='UTF-8'?>,
  // which is cut off so that the version 1.1 declaration stands alone. The case with two Headers
  // closes the first one inside the header text and opens another.
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"empty", ""},
      {"malformed", "<SOAP-ENV:Envelope xmlns:SOAP-ENV='http://schemas.xmlsoap.org/soap/envelope/'>"
                    "<SOAP-ENV:Body><m><a>1</b></m></SOAP-ENV:Body></SOAP-ENV:Envelope>"},
      {"cut short", Call("echoString", "<s>x</s>").substr(0, 150)},
      {"undeclared prefix", "<x:Envelope><x:Body/></x:Envelope>"},
      {"not SOAP", "<?xml version='1.0'?><html><body><p>hello</p></body></html>"},
      {"text only", "hello"},
      {"internal DTD", "<?xml version='1.0'?><!DOCTYPE Envelope [<!ENTITY a 'b'>]>" + Call("m", "<s>&a;</s>")},
      {"DTD after comment and PI", "\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- <x/> --><?pi x?> <!DOCTYPE Envelope>" +
                                        NoDecl(Call("m", ""))},
      {"DTD in UTF-16", Utf16("<?xml version='1.0' encoding='UTF-16'?><!DOCTYPE Envelope>" + NoDecl(Call("m", "")))},
      {"undeclared entity", Call("m", "<s>&ext;</s>")},
      {"two roots", Call("m", "") + Call("m", "")},
      {"DOCTYPE without a subset", "<!DOCTYPE Envelope>" + Call("m", "")},
      {"DOCTYPE with a public id", "<!DOCTYPE Envelope PUBLIC 'p' 's'>" + Call("m", "")},
      {"XML 1.1", "<?xml version='1.1'?>" + Call("m", "<s>&#x1;</s>").substr(38)},
      {"two methods", Envelope("<ns1:a><x>1</x></ns1:a><ns1:b><y>2</y></ns1:b>")},
      {"two Bodies", Envelope("<m/>").insert(Envelope("<m/>").size() - 20, "<SOAP-ENV:Body/>")},
      {"a Header after the Body", Envelope("<m/>").insert(Envelope("<m/>").size() - 20, "<SOAP-ENV:Header/>")},
      {"two Headers", Envelope("<m/>", "<h/></SOAP-ENV:Header><SOAP-ENV:Header><h/>")},
      {"no Body", "<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'><e:Header/></e:Envelope>"},
      {"declaration only", "<?xml version='1.0' encoding='UTF-8'?>"},
      {"declaration and blanks", "<?xml version='1.0'?> \n "},
      {"two declarations", "<?xml version='1.0'?><?xml version='1.0'?>" + NoDecl(Call("m", ""))},
      {"declaration after blanks", " <?xml version='1.0'?>" + NoDecl(Call("m", ""))},
      {"standalone maybe", "<?xml version='1.0' standalone='maybe'?>" + NoDecl(Call("m", ""))},
      {"encoding without a name", "<?xml version='1.0' encoding=''?>" + NoDecl(Call("m", ""))},
  };
  for (const Case& c : cases) {
    // The cases share one deserializer, so the null checks also show that a refusal brings back
    // nothing from an earlier body.
    EXPECT_EQ(-1, Parse(c.body)) << c.what;
    EXPECT_FALSE(deser_.GetError().empty()) << c.what;
    EXPECT_EQ(nullptr, deser_.GetMethodName()) << c.what;
    EXPECT_EQ(nullptr, deser_.GetParam()) << c.what;
    EXPECT_EQ(nullptr, deser_.GetHeader()) << c.what;
  }
}

// Errors on the first line are placed from the start of the document,
// whether or not the parser saw the declaration.
TEST_F(DeserializerTest, ErrorPositionsCountFromTheDocumentStart) {
  const std::string rest = "<SOAP-ENV:Envelope xmlns:SOAP-ENV='http://schemas.xmlsoap.org/soap/envelope/'><a></b>";
  const std::string declaration = "<?xml version='1.0' encoding='UTF-8'?>";
  // A comment exactly as long as the declaration: 4 characters to open, 38 - 7 = 31 blanks and 3
  // to close make 38. The faulty tag thus stands in the same column in both documents, and the
  // error texts can be compared whole.
  const std::string comment = "<!--" + std::string(declaration.size() - 7, ' ') + "-->";
  ASSERT_EQ(-1, Parse(declaration + rest));
  std::string error = deser_.GetError();
  ASSERT_EQ(-1, Parse(comment + rest));
  EXPECT_EQ(deser_.GetError(), error);
  EXPECT_NE(std::string::npos, error.find("line 1, column ")) << error;
}

// An all-ASCII body and one with a character beyond ASCII reach the parser
// in different forms; a fault before that character reads the same in both.
TEST_F(DeserializerTest, AsciiAndWiderBodiesFailAlike) {
  const std::string start = "<?xml version='1.0' encoding='UTF-8'?>\n<SOAP-ENV:Envelope"
                            " xmlns:SOAP-ENV='http://schemas.xmlsoap.org/soap/envelope/'>";
  // The entry with a NUL needs its length spelled out, since the literal would otherwise end at
  // the NUL: 3 for the start tag, 3 for the content and 4 for the end tag make 10.
  const std::string faults[] = {
      "<a></b>",
      "<a x='1' x='2'/>",
      std::string("<a>\x01</a>"),
      std::string("<a>x\0y</a>", 10),
      "<a>&nope;</a>",
      "<p:a/>",
      "<a></a>\n<?xml version='1.0'?>",
  };
  for (const std::string& fault : faults) {
    ASSERT_EQ(-1, Parse(start + "\n" + fault));
    std::string ascii = deser_.GetError();
    // The wider character comes after the fault, so it changes the form in which the body reaches
    // the parser but not the position of the error.
    ASSERT_EQ(-1, Parse(start + "\n" + fault + "<!-- caf\xC3\xA9 -->"));
    EXPECT_EQ(ascii, deser_.GetError()) << fault;
    // Position 0 means that the message begins with the place of the error.
    EXPECT_EQ(0u, ascii.find("line ")) << fault << ": " << ascii;
  }
}

TEST_F(DeserializerTest, NoReadBodyCallback) {
  MemoryBody body(Call("m", ""));
  body.Stream()->readBody = nullptr;
  // The stream is passed in directly here and not through Parse, so the reset has to be done by
  // hand.
  deser_.Init();
  EXPECT_EQ(-1, deser_.SetInputStream(body.Stream()));
  EXPECT_EQ(-1, deser_.SetInputStream(nullptr));
}

// A DOCTYPE naming an external file is refused before anything is fetched.
TEST_F(DeserializerTest, ExternalEntityIsNeverOpened) {
  // mkstemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char path[] = "/tmp/vela-xxe-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(6, write(fd, "secret", 6));
  close(fd);
  // Without the non-blocking flag the read at the end would wait for ever in the good case, where
  // no event arrives.
  int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // The watch starts only after the test has written and closed the file, so its own access is not
  // recorded.
  ASSERT_GE(inotify_add_watch(watch, path, IN_OPEN | IN_ACCESS), 0);

  std::string uri = std::string("file://") + path;
  // Three ways to name the file: as the external subset, as a general entity used in the body, and
  // as a parameter entity expanded inside the DOCTYPE.
  const std::string bodies[] = {
      "<?xml version='1.0'?><!DOCTYPE Envelope SYSTEM '" + uri + "'>" + Call("m", ""),
      "<?xml version='1.0'?><!DOCTYPE Envelope [<!ENTITY x SYSTEM '" + uri + "'>]>" +
          Call("echoString", "<s>&x;</s>"),
      "<?xml version='1.0'?><!DOCTYPE Envelope [<!ENTITY % p SYSTEM '" + uri + "'> %p;]>" + Call("m", ""),
  };
  for (const std::string& b : bodies) {
    EXPECT_EQ(-1, Parse(b));
    EXPECT_EQ(nullptr, deser_.GetMethodName());
  }
  char events[4096];
  // With nothing recorded the read gives -1; a positive count would be an event for the file.
  EXPECT_LE(read(watch, events, sizeof events), 0) << "the entity file was opened";
  close(watch);
  unlink(path);
}

TEST_F(DeserializerTest, BodyIsReadInAsManyCallsAsTheTransportNeeds) {
  std::string filler(100 * 1024, 'z');
  std::string body = Call("echoString", "<s>" + filler + "</s>");
  ASSERT_EQ(0, Parse(body, 1000)) << deser_.GetError();  // 1000 bytes per call
  EXPECT_EQ(filler, deser_.GetString());
  // The filler alone is 102400 bytes, which takes at least 103 calls at 1000 bytes each.
  EXPECT_GT(input_->Calls(), 100);
  EXPECT_EQ(body.size(), input_->Delivered());

  // Exactly 8192 bytes, then 8193, in one piece each.
  std::string head = Call("echoString", "<s></s>");
  // Filling up by 8192 minus the length of the request with an empty s makes the whole body
  // exactly 8192 bytes, whatever the envelope around it measures.
  std::string exact = Call("echoString", "<s>" + std::string(8192 - head.size(), 'q') + "</s>");
  ASSERT_EQ(8192u, exact.size());
  ASSERT_EQ(0, Parse(exact)) << deser_.GetError();
  EXPECT_EQ(8192 - head.size(), std::strlen(deser_.GetString()));
  std::string over = Call("echoString", "<s>" + std::string(8193 - head.size(), 'q') + "</s>");
  ASSERT_EQ(0, Parse(over)) << deser_.GetError();
  EXPECT_EQ(8193 - head.size(), std::strlen(deser_.GetString()));
}

TEST_F(DeserializerTest, BodyAtTheLimitIsReadAndBeyondItRefusedUnparsed) {
  std::string head = Call("echoString", "<s></s>");
  std::size_t limit = SoapDeSerializer::kMaxBodySize;
  // The limit is inclusive and covers the whole body, envelope and all, so the text is shorter
  // than the limit by the length of head.
  std::string atLimit = Call("echoString", "<s>" + std::string(limit - head.size(), 'q') + "</s>");
  ASSERT_EQ(limit, atLimit.size());
  ASSERT_EQ(0, Parse(atLimit, 64 * 1024)) << deser_.GetError();
  EXPECT_EQ(limit - head.size(), std::strlen(deser_.GetString()));

  std::string beyond = Call("echoString", "<s>" + std::string(limit + 1 - head.size(), 'q') + "</s>");
  EXPECT_EQ(-1, Parse(beyond, 64 * 1024));
  EXPECT_EQ(nullptr, deser_.GetMethodName());
  // One byte past the limit is enough to know that the body is too large, so at most that one is
  // taken from the transport.
  EXPECT_LE(input_->Delivered(), limit + 1);  // reading stopped at the limit
}

TEST_F(DeserializerTest, NothingOfOneRequestIsVisibleToTheNext) {
  // Sets everything that could leak into the next request: version 1.2, a header block and an
  // array of two dimensions, whose size of 4 is also asked for so that its shape is recorded.
  ParseOk(Envelope("<ns1:first><a SOAP-ENC:arrayType='xsd:int[2,2]'><i>1</i><i>2</i><i>3</i><i>4</i></a>"
                   "</ns1:first>",
                   "<h:H xmlns:h='urn:h'>t</h:H>", kSoap12Ns));
  EXPECT_EQ(4, deser_.GetArraySize());
  ParseOk(Call("second", "<b>5</b>"));
  EXPECT_STREQ("second", deser_.GetMethodName());
  EXPECT_EQ(0, deser_.GetVersion());
  EXPECT_EQ(nullptr, deser_.GetHeader());
  // No size has been asked for in this request, so the two dimensions recorded before must be
  // gone.
  EXPECT_EQ(0, deser_.GetArrayDimensionCount());
  EXPECT_EQ(5, deser_.GetInt());
  // Init alone has to clear the request, without another body being parsed.
  deser_.Init();
  EXPECT_EQ(nullptr, deser_.GetMethodName());
  EXPECT_EQ(nullptr, deser_.GetParam());
  EXPECT_EQ(nullptr, deser_.GetMethod());
}

// Names are carried over from one request to the next only when they are the same.
TEST_F(DeserializerTest, EachRequestKeepsItsOwnEnvelopeAndMethodNames) {
  // The second case repeats the first, the third changes every name, and the fourth goes back to
  // the first. Both keeping and replacing names are covered, including a return to names used
  // earlier.
  struct Case {
    const char* prefix;
    const char* style;
    const char* methodPrefix;
    const char* uri;
    const char* name;
  } cases[] = {
      {"e", "urn:one", "m", "urn:m1", "first"},
      {"e", "urn:one", "m", "urn:m1", "first"},
      {"soapenv", "urn:two", "n", "urn:m2", "second"},
      {"e", "urn:one", "m", "urn:m1", "first"},
  };
  for (const Case& c : cases) {
    std::string p = c.prefix;
    ParseOk("<" + p + ":Envelope xmlns:" + p + "='" + kSoap11Ns + "' " + p + ":encodingStyle='" + c.style +
            "'><" + p + ":Body><" + c.methodPrefix + ":" + c.name + " xmlns:" + c.methodPrefix + "='" + c.uri +
            "'/></" + p + ":Body></" + p + ":Envelope>");
    SoapEnvelope* env = deser_.GetEnvelope();
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(c.prefix, env->GetPrefix());
    ASSERT_EQ(1u, env->GetNamespaceDecls().size());
    // The declaration has to follow the new prefix too, not just the envelope element.
    EXPECT_EQ(c.prefix, env->GetNamespaceDecls()[0]->GetPrefix());
    ASSERT_EQ(1u, env->GetAttributes().size());
    EXPECT_EQ(c.style, env->GetAttributes()[0]->GetValue());
    EXPECT_EQ("encodingStyle", env->GetAttributes()[0]->GetLocalName());
    SoapMethod* method = deser_.GetMethod();
    ASSERT_NE(nullptr, method);
    EXPECT_EQ(c.methodPrefix, method->GetPrefix());
    EXPECT_EQ(c.uri, method->GetUri());
    EXPECT_EQ(c.name, method->GetLocalName());
    deser_.Init();
  }
}

// The body is parsed in place; nothing depends on the transport's buffer.
TEST_F(DeserializerTest, DeclaredEncodingsAreHonoured) {
  std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?>"
                       "<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'><e:Body>"
                       "<m><s>caf\xE9</s></m></e:Body></e:Envelope>";
  ParseOk(latin1);
  EXPECT_STREQ("caf\xC3\xA9", deser_.GetString());
}

TEST_F(DeserializerTest, ParameterCountIsBounded) {
  std::string many;
  many.reserve(5 * 262145);
  // 262144 parameters are the most that is accepted: exactly this many parse, and the single
  // element added further down makes the parse fail.
  for (int i = 0; i < 262144; ++i) many += "<a/>";
  ASSERT_EQ(0, Parse(Call("m", many))) << deser_.GetError();
  ArrayRecord none = deser_.GetArray(XSD_INT);  // not an array: nothing read
  EXPECT_EQ(nullptr, none.pElements);
  EXPECT_EQ(-1, Parse(Call("m", many + "<a/>")));
  EXPECT_EQ(nullptr, deser_.GetParam());
  EXPECT_EQ(-1, Parse(Envelope("<m/>", many + "<a/>")));  // header blocks likewise
  EXPECT_EQ(nullptr, deser_.GetHeader());

  // Nesting: the parser's cost grows with the square of the depth, so the
  // depth is bounded; up to the bound nothing recurses per level.
  auto nested = [](int depth) {
    // Builds depth elements around one x, named b and a by turns. The closing loop tests i before
    // lowering it, so it runs from depth - 1 down to 0 and the tags match: depth 2 gives
    // <b><a>x</a></b>.
    std::string open, close;
    for (int i = 0; i < depth; ++i) open += (i % 2) ? "<a>" : "<b>";
    for (int i = depth; i-- > 0;) close += (i % 2) ? "</a>" : "</b>";
    return Call("m", open + "x" + close);
  };
  ASSERT_EQ(0, Parse(nested(1000))) << deser_.GetError();
  // The outermost element has one child and so reads as an array of one, however deep that child
  // goes.
  EXPECT_EQ(1, deser_.GetArraySize());
  ArrayRecord one = {new VelaString[1], 1};
  EXPECT_EQ(0, deser_.GetArray(&one, XSD_STRING));
  delete[] static_cast<VelaString*>(one.pElements);
  EXPECT_EQ(-1, Parse(nested(100000)));

  // Namespace declarations in scope, which every xsi:type lookup scans.
  std::string decls;
  for (int i = 0; i < 1100; ++i) decls += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
  // The element is valid apart from the number of its declarations, and the parse itself refuses
  // it, before any type is asked for.
  EXPECT_EQ(-1, Parse(Call("m", "<a" + decls + " xsi:type='xsd:int'>1</a>")));
  // An xsi:type whose prefix is not declared does not make the request fail; that parameter merely
  // has an unknown type.
  ParseOk(Call("m", "<a xmlns:q='http://www.w3.org/2001/XMLSchema' xsi:type='q:int'>1</a><b xsi:type='q:int'>2</b>"));
  EXPECT_EQ(XSD_INT, deser_.GetParam()->GetType());
  EXPECT_EQ(XSD_UNKNOWN, deser_.GetParam()->GetType());  // q is out of scope again
}

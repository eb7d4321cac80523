// The SAX2 reader and its guard: the guard sees every error, refuses a
// document type declaration as soon as it starts and refuses every entity
// the parser would have to fetch. The reader itself refuses documents that
// declare an XML version other than 1.0 (XML 1.1 admits control characters
// that no XML 1.0 answer can carry). Bodies whose prolog is known to hold no
// document type declaration go to the well-formedness scanner, the faster
// one, which skips such a declaration without a word; the others go to the
// full scanner, which reports every one. Element events skip the SAX2
// layer (its attribute lists, qualified names and prefix mapping stacks):
// the reader hands the scanner's own records to the event sink.
#include "engine/parse/XmlReader.h"

#include <exception>
#include <new>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/LexicalHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUniDefs.hpp>

#include "engine/parse/AttributeScan.h"
#include "engine/parse/PrologScan.h"
#include "engine/parse/RecyclingMemoryManager.h"
#include "engine/parse/Utf8Text.h"

XERCES_CPP_NAMESPACE_USE

namespace {
struct DoctypeRefused {};
struct EntityRefused {};
struct VersionRefused {};

// The bodies' buffer id, kept as XMLCh so that no transcoding happens per parse.
const XMLCh kBufferId[] = {chLatin_b, chLatin_o, chLatin_d, chLatin_y, chNull};
const XMLCh kUtf16[] = u"UTF-16LE";

// `data` as UTF-16 in `wide` when it is all ASCII; false otherwise.
bool WidenAscii(const char* data, std::size_t size, std::u16string& wide) {
  wide.resize(size);
  char16_t* out = &wide[0];
  unsigned char seen = 0;
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    seen |= c;
    out[i] = c;
  }
  return seen < 0x80;
}

// Sees the XML declaration and every document type declaration, with or
// without an internal subset (the lexical handler hears only some forms),
// and passes element events to the sink. The scanner sends its events only
// while a content handler is installed; that one hears the rest (document
// start and end, processing instructions) and ignores them.
class GuardedSax2Reader : public SAX2XMLReaderImpl {
 public:
  GuardedSax2Reader(MemoryManager* memory, const XmlReader* owner, XmlEventSink* sink)
      : SAX2XMLReaderImpl(memory), owner_(owner), sink_(sink) {}

  // The SAX2 layer's prefix tables are never used here; they need no reset.
  void resetDocument() override {}
  void startDocument() override {
    depth_ = 0;
    sink_->StartDocument();
    SAX2XMLReaderImpl::startDocument();
  }
  void startElement(const XMLElementDecl& decl, const unsigned int uriId, const XMLCh* const prefix,
                    const RefVectorOf<XMLAttr>& attrs, const XMLSize_t attrCount, const bool isEmpty,
                    const bool) override {
    XmlStartTag tag;
    tag.reader = owner_;
    tag.uriId = uriId;
    tag.localName = decl.getElementName()->getLocalPart();
    tag.prefix = prefix != nullptr ? prefix : u"";
    tag.attrs = &attrs;
    tag.attrCount = attrCount;
    sink_->StartElement(tag);
    if (isEmpty) {
      sink_->EndElement();
    } else {
      ++depth_;
    }
  }
  void endElement(const XMLElementDecl&, const unsigned int, const bool, const XMLCh* const) override {
    if (depth_ > 0) --depth_;
    sink_->EndElement();
  }
  void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool) override {
    // Character data outside the root element is never reported.
    if (depth_ > 0) sink_->Characters(chars, length);
  }

  void XMLDecl(const XMLCh* const version, const XMLCh* const encoding, const XMLCh* const standalone,
               const XMLCh* const actualEncoding) override {
    if (version != nullptr && *version != 0 && !XMLString::equals(version, u"1.0")) throw VersionRefused();
    SAX2XMLReaderImpl::XMLDecl(version, encoding, standalone, actualEncoding);
  }
  void doctypeDecl(const DTDElementDecl&, const XMLCh* const, const XMLCh* const, const bool,
                   const bool) override {
    throw DoctypeRefused();
  }

 private:
  const XmlReader* owner_;
  XmlEventSink* sink_;
  XMLSize_t depth_ = 0;
};

DefaultHandler gIgnoredEvents;
}  // namespace

const XMLAttr& XmlStartTag::Attr(std::size_t i) const { return *attrs->elementAt(i); }

const XMLCh* XmlStartTag::Uri() const { return reader->UriText(uriId); }

const XMLCh* XmlReader::UriText(unsigned int id) const { return current_->getURIText(id); }

class XmlReader::Guard : public ErrorHandler, public LexicalHandler, public EntityResolver {
 public:
  void Reset() {
    failed = false;
    message.clear();
    shift = 0;
  }

  void warning(const SAXParseException&) override {}
  void error(const SAXParseException& e) override { Record(e); }
  void fatalError(const SAXParseException& e) override { Record(e); }
  void resetErrors() override {}

  void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override { throw DoctypeRefused(); }
  void endDTD() override {}
  void comment(const XMLCh*, const XMLSize_t) override {}
  void startCDATA() override {}
  void endCDATA() override {}
  void startEntity(const XMLCh*) override {}
  void endEntity(const XMLCh*) override {}

  InputSource* resolveEntity(const XMLCh*, const XMLCh*) override { throw EntityRefused(); }

  bool failed = false;
  std::string message;
  // Columns of the first line that the parser did not see (a declaration
  // the reader checked itself).
  std::size_t shift = 0;

 private:
  void Record(const SAXParseException& e) {
    if (failed) return;
    failed = true;
    XMLFileLoc column = e.getColumnNumber();
    if (e.getLineNumber() == 1) column += shift;
    message = "line " + std::to_string(e.getLineNumber()) + ", column " + std::to_string(column) + ": " +
              ToUtf8(e.getMessage());
  }
};

XmlReader::XmlReader(XmlEventSink* sink) : sink_(sink), guard_(new Guard) { Build(); }

void XmlReader::Build() {
  delete fast_;
  delete full_;
  fast_ = full_ = current_ = nullptr;
  memory_.reset(new RecyclingMemoryManager);
  fast_ = NewParser(true);
}

SAX2XMLReader* XmlReader::NewParser(bool wellFormednessOnly) {
  SAX2XMLReader* parser = new GuardedSax2Reader(memory_.get(), this, sink_);
  if (wellFormednessOnly)
    parser->setProperty(XMLUni::fgXercesScannerName, const_cast<XMLCh*>(XMLUni::fgWFXMLScanner));
  parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  parser->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
  parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
  parser->setFeature(XMLUni::fgXercesDynamic, false);
  parser->setFeature(XMLUni::fgXercesSchema, false);
  parser->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
  parser->setFeature(XMLUni::fgXercesLoadSchema, false);
  parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  parser->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  parser->setFeature(XMLUni::fgXercesCalculateSrcOfs, false);
  parser->setFeature(XMLUni::fgXercesContinueAfterFatalError, false);
  parser->setContentHandler(&gIgnoredEvents);
  parser->setErrorHandler(guard_.get());
  parser->setLexicalHandler(guard_.get());
  parser->setEntityResolver(guard_.get());
  return parser;
}

XmlReader::~XmlReader() {
  delete fast_;
  delete full_;
}

std::size_t XmlReader::HeldBytes() const { return memory_->LiveBytes(); }

XmlReader::Result XmlReader::Parse(const char* data, std::size_t size) {
  Result result = ParseOnce(data, size);
  // A large document's copy is not kept for the next, mostly small, ones.
  if (wide_.capacity() > kKeptWidened) std::u16string().swap(wide_);
  // The parser keeps the tables a document made it grow (attribute lists,
  // name and namespace tables) and every later document pays for them; after
  // a large one it starts afresh.
  if (size > kFreshParserAfter || HeldBytes() > kMostHeldBytes) Build();
  return result;
}

XmlReader::Result XmlReader::ParseOnce(const char* data, std::size_t size) {
  guard_->Reset();
  error_.clear();
  if (!AttributesWithin(data, size, kMaxAttributes)) {
    error_ = "an element has more than " + std::to_string(kMaxAttributes) + " attributes";
    return XML_MALFORMED;
  }
  PrologKind prolog = ScanProlog(data, size);
  if (prolog == PROLOG_DOCTYPE) {
    error_ = "document type declaration not allowed";
    return XML_DOCTYPE;
  }
  SAX2XMLReader* parser = fast_;
  if (prolog == PROLOG_UNSURE) {
    if (!full_) full_ = NewParser(false);
    parser = full_;
  } else {
    // The usual declaration (version 1.0, UTF-8) tells the parser nothing it
    // would not assume without one; it is checked here and not parsed.
    std::size_t skip = PlainDeclarationLength(data, size);
    data += skip;
    size -= skip;
    guard_->shift = skip;
  }
  current_ = parser;
  const XMLByte* bytes = reinterpret_cast<const XMLByte*>(data);
  std::size_t byteCount = size;
  bool wide = parser == fast_ && size <= kMostWidened && WidenAscii(data, size, wide_);
  if (wide) {
    bytes = reinterpret_cast<const XMLByte*>(wide_.data());
    byteCount = wide_.size() * sizeof(char16_t);
  }
  MemBufInputSource source(bytes, byteCount, kBufferId, false, memory_.get());
  // The bytes outlive the parse: the stream reads them in place, uncopied.
  source.setCopyBufToStream(false);
  if (wide) source.setEncoding(kUtf16);
  Result result = XML_OK;
  try {
    parser->parse(source);
  } catch (const DoctypeRefused&) {
    error_ = "document type declaration not allowed";
    return XML_DOCTYPE;
  } catch (const EntityRefused&) {
    error_ = "external entity not allowed";
    return XML_DOCTYPE;
  } catch (const VersionRefused&) {
    error_ = "only XML 1.0 documents are accepted";
    return XML_MALFORMED;
  } catch (const XmlParseAbort&) {
    error_ = "parse stopped";
    return XML_ABORTED;
  } catch (const OutOfMemoryException&) {
    error_ = "out of memory";
    result = XML_MALFORMED;
  } catch (const XMLException& e) {
    error_ = ToUtf8(e.getMessage());
    result = XML_MALFORMED;
  } catch (const SAXException& e) {
    error_ = ToUtf8(e.getMessage());
    result = XML_MALFORMED;
  } catch (const std::bad_alloc&) {
    error_ = "out of memory";
    result = XML_MALFORMED;
  } catch (const std::exception& e) {
    error_ = e.what();
    result = XML_MALFORMED;
  }
  if (guard_->failed) {
    if (error_.empty()) error_ = guard_->message;
    return XML_MALFORMED;
  }
  return result;
}

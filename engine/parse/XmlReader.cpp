// The SAX2 reader and its guard: the guard sees every error, refuses a
// document type declaration as soon as it starts and refuses every entity
// the parser would have to fetch. The reader itself refuses documents that
// declare an XML version other than 1.0 (XML 1.1 admits control characters
// that no XML 1.0 answer can carry).
#include "engine/parse/XmlReader.h"

#include <exception>
#include <new>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/LexicalHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "engine/parse/AttributeScan.h"
#include "engine/parse/RecyclingMemoryManager.h"
#include "engine/parse/Utf8Text.h"

XERCES_CPP_NAMESPACE_USE

namespace {
struct DoctypeRefused {};
struct EntityRefused {};
struct VersionRefused {};

// Sees the XML declaration and every document type declaration, with or
// without an internal subset (the lexical handler hears only some forms).
class GuardedSax2Reader : public SAX2XMLReaderImpl {
 public:
  explicit GuardedSax2Reader(MemoryManager* memory) : SAX2XMLReaderImpl(memory) {}

  void XMLDecl(const XMLCh* const version, const XMLCh* const encoding, const XMLCh* const standalone,
               const XMLCh* const actualEncoding) override {
    if (version != nullptr && *version != 0 && !XMLString::equals(version, u"1.0")) throw VersionRefused();
    SAX2XMLReaderImpl::XMLDecl(version, encoding, standalone, actualEncoding);
  }
  void doctypeDecl(const DTDElementDecl&, const XMLCh* const, const XMLCh* const, const bool,
                   const bool) override {
    throw DoctypeRefused();
  }
};
}  // namespace

class XmlReader::Guard : public ErrorHandler, public LexicalHandler, public EntityResolver {
 public:
  void Reset() {
    failed = false;
    message.clear();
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

 private:
  void Record(const SAXParseException& e) {
    if (failed) return;
    failed = true;
    message = "line " + std::to_string(e.getLineNumber()) + ", column " +
              std::to_string(e.getColumnNumber()) + ": " + ToUtf8(e.getMessage());
  }
};

XmlReader::XmlReader(ContentHandler* content) : content_(content), guard_(new Guard) { Build(); }

void XmlReader::Build() {
  delete parser_;
  parser_ = nullptr;
  memory_.reset(new RecyclingMemoryManager);
  parser_ = new GuardedSax2Reader(memory_.get());
  parser_->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  parser_->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
  parser_->setFeature(XMLUni::fgSAX2CoreValidation, false);
  parser_->setFeature(XMLUni::fgXercesDynamic, false);
  parser_->setFeature(XMLUni::fgXercesSchema, false);
  parser_->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
  parser_->setFeature(XMLUni::fgXercesLoadSchema, false);
  parser_->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  parser_->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  parser_->setFeature(XMLUni::fgXercesCalculateSrcOfs, false);
  parser_->setFeature(XMLUni::fgXercesContinueAfterFatalError, false);
  parser_->setContentHandler(content_);
  parser_->setErrorHandler(guard_.get());
  parser_->setLexicalHandler(guard_.get());
  parser_->setEntityResolver(guard_.get());
}

XmlReader::~XmlReader() { delete parser_; }

std::size_t XmlReader::HeldBytes() const { return memory_->LiveBytes(); }

XmlReader::Result XmlReader::Parse(const char* data, std::size_t size) {
  Result result = ParseOnce(data, size);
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
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(data), size, "bufferid", false, memory_.get());
  Result result = XML_OK;
  try {
    parser_->parse(source);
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

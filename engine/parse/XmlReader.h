// A reusable Xerces-C SAX2 reader set up for SOAP bodies: namespaces on,
// no validation, no document type declaration, no entity ever resolved.
// Bodies whose prolog is known to be free of a declaration go to the
// well-formedness scanner, which is the faster one; the others go to the
// full scanner, which reports a declaration as soon as it starts. Element
// events go straight from the scanner to an XmlEventSink, with namespace ids
// and the attributes as written (namespace declarations among them).
#ifndef VELA_PARSE_XMLREADER_H
#define VELA_PARSE_XMLREADER_H

#include <cstddef>
#include <memory>
#include <string>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class SAX2XMLReader;
class XMLAttr;
template <class TElem>
class RefVectorOf;
XERCES_CPP_NAMESPACE_END

class RecyclingMemoryManager;
class XmlReader;

// One start tag as the scanner reports it. Namespace ids hold for the
// document being parsed only; the texts only during the call.
struct XmlStartTag {
  const XmlReader* reader;
  unsigned int uriId;
  const XMLCh* localName;
  const XMLCh* prefix;  // "" without one
  const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>* attrs;
  std::size_t attrCount;

  const XERCES_CPP_NAMESPACE::XMLAttr& Attr(std::size_t i) const;
  const XMLCh* Uri() const;
};

// Receives the element events of a document. An empty element's end follows
// its start at once.
class XmlEventSink {
 public:
  // Before the first element of each document.
  virtual void StartDocument() = 0;
  virtual void StartElement(const XmlStartTag& tag) = 0;
  virtual void EndElement() = 0;
  // Character data inside the root element, in one or more pieces.
  virtual void Characters(const XMLCh* chars, std::size_t length) = 0;

 protected:
  ~XmlEventSink() = default;
};

// An event sink throws this to stop the parse at once.
struct XmlParseAbort {};

class XmlReader {
 public:
  enum Result {
    XML_OK = 0,
    XML_DOCTYPE,    // the document has a document type declaration
    XML_MALFORMED,  // not well-formed (or not namespace-well-formed)
    XML_ABORTED,    // the event sink stopped it
  };

  // `sink` receives the document's events; it is not owned.
  explicit XmlReader(XmlEventSink* sink);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // Most attributes one element may carry (namespace declarations included);
  // the parser would otherwise build tables for any number of them.
  static constexpr std::size_t kMaxAttributes = 256;
  // Documents larger than this leave a fresh parser behind them.
  static constexpr std::size_t kFreshParserAfter = 256 * 1024;
  // A parser that holds more than this between documents is replaced too.
  static constexpr std::size_t kMostHeldBytes = 4u * 1024 * 1024;
  // ASCII documents up to this size reach the parser as UTF-16, its own
  // form, which spares it decoding them.
  static constexpr std::size_t kMostWidened = 64 * 1024;
  static constexpr std::size_t kKeptWidened = 16 * 1024;

  // Parses size bytes at data: in place, or as a UTF-16 copy when they are
  // ASCII and at most kMostWidened.
  Result Parse(const char* data, std::size_t size);
  // Bytes the parser holds between documents (its tables and free blocks).
  std::size_t HeldBytes() const;
  // The parser's message for the last failure, "" after success.
  const std::string& Error() const { return error_; }
  // The text of a namespace id of the document being parsed.
  const XMLCh* UriText(unsigned int id) const;

 private:
  class Guard;
  // (Re)creates the parsers and their memory.
  void Build();
  XERCES_CPP_NAMESPACE::SAX2XMLReader* NewParser(bool wellFormednessOnly);
  Result ParseOnce(const char* data, std::size_t size);

  XmlEventSink* sink_;
  std::unique_ptr<RecyclingMemoryManager> memory_;  // outlives the parser
  std::unique_ptr<Guard> guard_;
  XERCES_CPP_NAMESPACE::SAX2XMLReader* fast_ = nullptr;
  XERCES_CPP_NAMESPACE::SAX2XMLReader* full_ = nullptr;  // made on first use
  XERCES_CPP_NAMESPACE::SAX2XMLReader* current_ = nullptr;  // the one parsing
  std::string error_;
  std::u16string wide_;  // the document being parsed, as UTF-16
};

#endif

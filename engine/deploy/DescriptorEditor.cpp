// Descriptor editing on the document tree, so that what the edit does not
// touch is written back as it was read.
#include "engine/deploy/DescriptorEditor.h"

#include <memory>
#include <mutex>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "engine/deploy/XmlText.h"

using namespace xercesc;

namespace {

// UTF-8 text as parser characters, released with the object.
class Chars {
 public:
  // The parser library must be initialised before one of these is built; EditDescriptor does that
  // first.
  explicit Chars(const std::string& text)
      : utf16_(new TranscodeFromStr(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "UTF-8")) {}
  // The pointer belongs to this object. A temporary such as Chars("name").get() passed as an
  // argument lasts until the call ends, but the pointer must not be kept beyond that statement.
  const XMLCh* get() const { return utf16_->str(); }

 private:
  std::unique_ptr<TranscodeFromStr> utf16_;
};

// Records whether the parse met an error; the parse then counts as failed.
class ErrorFlag : public HandlerBase {
 public:
  // Warnings do not fail the parse. Errors are only recorded here, so the caller has to look at
  // `failed` after parsing.
  void warning(const SAXParseException&) override {}
  void error(const SAXParseException&) override { failed = true; }
  void fatalError(const SAXParseException&) override { failed = true; }
  bool failed = false;
};

// The namespace is not compared, only the local name. A true result also proves that the node is
// an element, which the callers rely on when they cast it to DOMElement.
bool HasLocalName(const DOMNode* node, const char* name) {
  if (node->getNodeType() != DOMNode::ELEMENT_NODE) return false;
  const XMLCh* local = node->getLocalName() ? node->getLocalName() : node->getNodeName();
  return XmlText(local) == name;
}

std::string NameAttribute(const DOMElement* element) {
  Chars name("name");
  return XmlText(element->getAttribute(name.get()));
}

// Null, comments, CDATA and elements are not blank; a text node without characters is.
bool IsBlank(const DOMNode* node) {
  if (!node || node->getNodeType() != DOMNode::TEXT_NODE) return false;
  for (const XMLCh* c = node->getNodeValue(); c && *c; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
  return true;
}

// Removes `node` with the blank text that indents it.
void RemoveWithIndent(DOMNode* node) {
  // Only the text in front goes; the text behind stays and indents what follows. Removing A from
  // "\n A\n B\n" leaves "\n B\n". A removed node no longer belongs to the tree, so it is released
  // here and pointers to it become invalid.
  DOMNode* parent = node->getParentNode();
  DOMNode* before = node->getPreviousSibling();
  if (IsBlank(before)) parent->removeChild(before)->release();
  parent->removeChild(node)->release();
}

DOMElement* NewElement(DOMDocument* doc, const DOMElement* like, const char* localName) {
  std::string qualified = localName;
  // The new element takes the prefix and namespace of `like`, so that it is read as the same
  // vocabulary: beside "w:deployment" a service becomes "w:service".
  if (like->getPrefix()) qualified = XmlText(like->getPrefix()) + ":" + localName;
  return doc->createElementNS(like->getNamespaceURI(), Chars(qualified).get());
}

DOMElement* NewParameter(DOMDocument* doc, const DOMElement* like, const std::string& name,
                         const std::string& value) {
  DOMElement* parameter = NewElement(doc, like, "parameter");
  parameter->setAttribute(Chars("name").get(), Chars(name).get());
  parameter->setAttribute(Chars("value").get(), Chars(value).get());
  return parameter;
}

// Gives the space-separated form of allowedMethods: "add" and "sub" become "add sub", and an empty
// list becomes an empty string.
std::string JoinMethods(const std::vector<std::string>& methods) {
  std::string joined;
  for (const std::string& method : methods) {
    if (!joined.empty()) joined += ' ';
    joined += method;
  }
  return joined;
}

// Gives an existing entry the new library and methods in place of its
// className and allowedMethods parameters (the reader adds the methods of
// every allowedMethods parameter, so all of them go).
void UpdateService(DOMDocument* doc, DOMElement* service, const ServiceEdit& edit) {
  // Collected first and removed later, because releasing a child during the walk would break the
  // step to its next sibling.
  std::vector<DOMNode*> old;
  for (DOMNode* child = service->getFirstChild(); child; child = child->getNextSibling()) {
    if (!HasLocalName(child, "parameter")) continue;
    std::string name = NameAttribute(static_cast<DOMElement*>(child));
    if (name == "className" || name == "allowedMethods") old.push_back(child);
  }
  DOMElement* library = NewParameter(doc, service, "className", edit.libraryPath);
  DOMElement* methods = NewParameter(doc, service, "allowedMethods", JoinMethods(edit.methods));
  Chars indent("\n  ");
  if (!old.empty()) {
    // In the place of the first old parameter, which keeps its indent.
    DOMNode* anchor = old.front();
    // With children "indent, old1, indent, old2, end" the inserts give "indent, className, indent,
    // allowedMethods, indent, old1, indent, old2, end". Removing each old parameter with the
    // indent before it leaves "indent, className, indent, allowedMethods, end".
    service->insertBefore(library, anchor);
    service->insertBefore(doc->createTextNode(indent.get()), anchor);
    service->insertBefore(methods, anchor);
    service->insertBefore(doc->createTextNode(indent.get()), anchor);
    for (DOMNode* node : old) RemoveWithIndent(node);
    return;
  }
  // Without old parameters the new ones go to the front. For an element without children `anchor`
  // is null and insertBefore appends; the line break added last then puts the end tag on its own
  // line.
  DOMNode* anchor = service->getFirstChild();
  service->insertBefore(doc->createTextNode(indent.get()), anchor);
  service->insertBefore(library, anchor);
  service->insertBefore(doc->createTextNode(indent.get()), anchor);
  service->insertBefore(methods, anchor);
  if (!anchor) service->appendChild(doc->createTextNode(Chars("\n ").get()));
}

void AppendService(DOMDocument* doc, DOMElement* root, const ServiceEdit& edit) {
  DOMElement* service = NewElement(doc, root, "service");
  service->setAttribute(Chars("name").get(), Chars(edit.name).get());
  service->setAttribute(Chars("provider").get(), Chars("java:RPC").get());
  Chars indent("\n  ");
  service->appendChild(doc->createTextNode(indent.get()));
  // Built like the root, whose prefix and namespace the new service has as well.
  service->appendChild(NewParameter(doc, root, "className", edit.libraryPath));
  service->appendChild(doc->createTextNode(indent.get()));
  service->appendChild(NewParameter(doc, root, "allowedMethods", JoinMethods(edit.methods)));
  service->appendChild(doc->createTextNode(Chars("\n ").get()));
  // Placed after the last child element, before the blank text that closes
  // the root.
  DOMNode* last = root->getLastChild();
  // If the root ends in "\n", the service goes in front of that text and the end tag keeps its
  // line. Otherwise, also for an empty root, the service is appended and the line break is added
  // after it.
  DOMNode* before = IsBlank(last) ? last : nullptr;
  root->insertBefore(doc->createTextNode(Chars("\n ").get()), before);
  root->insertBefore(service, before);
  if (!before) root->appendChild(doc->createTextNode(Chars("\n").get()));
}

// The declaration as the descriptor format writes it, then every node of
// the document, each on a line of its own as they usually stand.
bool Serialize(DOMDocument* doc, std::string* out, std::string* error) {
  DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(Chars("LS").get());
  if (!impl) {
    *error = "no document writer";
    return false;
  }
  // The writer is freed through release(), not delete, so the pointer carries its own deleter and
  // every return below is covered.
  std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> writer(
      impl->createLSSerializer(), [](DOMLSSerializer* w) { w->release(); });
  // The declaration is written by hand on the next line, so the writer must not add one of its
  // own.
  writer->getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, false);
  *out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  for (DOMNode* node = doc->getFirstChild(); node; node = node->getNextSibling()) {
    // The document type is not written back. The parser was told to expand entity references, so
    // the remaining nodes do not depend on entities declared in it.
    if (node->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE) continue;
    XMLCh* text = writer->writeToString(node);
    if (!text) {
      *error = "the new descriptor could not be written out";
      return false;
    }
    *out += XmlText(text);
    // writeToString hands over a buffer the caller must release; it is copied into *out first.
    XMLString::release(&text);
    *out += '\n';
  }
  return true;
}

}  // namespace

bool EditDescriptor(const std::string& text, const ServiceEdit& edit, std::string* out, bool* found,
                    std::string* error) {
  static std::once_flag once;
  // Runs once for the process even if several threads make the first edit together, and before any
  // other use of the parser library.
  std::call_once(once, [] { XMLPlatformUtils::Initialize(); });
  *found = false;
  try {
    // `errors` and `limits` are declared before the parser, which keeps pointers to them, so they
    // are destroyed after it.
    ErrorFlag errors;
    SecurityManager limits;
    // A descriptor that needs more entity expansions than this fails to parse instead of growing
    // without bound.
    limits.setEntityExpansionLimit(1000);
    XercesDOMParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    // Needed for local names and prefixes: without it "w:service" would not be recognised as
    // "service".
    parser.setDoNamespaces(true);
    // Together with the next setting this keeps the parse to the given text; no external DTD or
    // entity is fetched.
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setSecurityManager(&limits);
    parser.setCreateEntityReferenceNodes(false);
    parser.setErrorHandler(&errors);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "descriptor");
    parser.parse(source);
    // The tree belongs to the parser, so all editing and writing has to finish before the parser
    // goes out of scope.
    DOMDocument* doc = parser.getDocument();
    DOMElement* root = doc ? doc->getDocumentElement() : nullptr;
    if (errors.failed || !root || (!HasLocalName(root, "deployment") && !HasLocalName(root, "undeployment"))) {
      *error = "the descriptor is not a well-formed deployment";
      return false;
    }
    // Entries the reader sees stand directly under the root; of several
    // with one name, the last counts.
    std::vector<DOMElement*> matches;
    for (DOMNode* child = root->getFirstChild(); child; child = child->getNextSibling())
      if (HasLocalName(child, "service") && NameAttribute(static_cast<DOMElement*>(child)) == edit.name)
        matches.push_back(static_cast<DOMElement*>(child));
    *found = !matches.empty();
    // The number of leading matches to delete. Of three entries with one name, a removal deletes
    // all three, while a replacement deletes two and updates the last. With no match it is 0, and
    // the inner test avoids subtracting from zero.
    size_t keep = edit.remove ? matches.size() : matches.size() - (matches.empty() ? 0 : 1);
    // Released elements must not be used again; a replacement never deletes the last match, so
    // matches.back() is still valid below.
    for (size_t i = 0; i < keep; ++i) RemoveWithIndent(matches[i]);
    if (!edit.remove) {
      if (matches.empty())
        AppendService(doc, root, edit);
      else
        UpdateService(doc, matches.back(), edit);
    }
    // Removing a name that is not there still succeeds and writes the text out; the caller learns
    // of it from *found.
    return Serialize(doc, out, error);
  } catch (...) {
    *error = "the descriptor could not be edited";
    return false;
  }
}

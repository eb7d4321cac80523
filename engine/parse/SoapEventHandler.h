// Turns the element events of one request body into the request model: the
// envelope with its header blocks, the body, the method element, and a flat
// list of parameters in document order (a compound element yields a "head"
// parameter before the parameters of its children).
#ifndef VELA_PARSE_SOAPEVENTHANDLER_H
#define VELA_PARSE_SOAPEVENTHANDLER_H

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <cstdint>

#include "engine/parse/ParamList.h"
#include "engine/parse/Utf8Memo.h"
#include "engine/parse/XmlReader.h"

class SoapEnvelope;
class SoapHeader;
class SoapBody;
class SoapMethod;
class HeaderBlock;
class ElementNode;
class INode;

class SoapEventHandler final : public XmlEventSink {
 public:
  // Most parameters one request may carry, references resolved: about
  // 90 MB of parameters, where a legitimate 4 MiB body carries far fewer.
  static constexpr std::size_t kMaxParams = 1u << 18;
  // Deepest element nesting accepted (the root is 1). The parser resolves
  // every element's namespace by walking up the open elements, so a deep body
  // costs time with the square of its depth.
  static constexpr int kMaxDepth = 1024;
  // Most namespace declarations in scope at one time.
  static constexpr std::size_t kMaxPrefixes = 1024;

  SoapEventHandler();
  ~SoapEventHandler();

  // What resolved references may hold: this many times the parameters the
  // body itself made, plus a fixed allowance for small requests.
  static constexpr std::size_t kReferenceGrowth = 4;
  static constexpr std::size_t kReferenceAllowance = 256 * 1024;

  // Forgets everything of the previous request.
  void Reset();
  // After a complete parse: resolves references, once; -1 when they would
  // exceed kMaxParams entries or the growth bound above.
  int Finish();

  SoapEnvelope* Envelope() const { return envelope_.get(); }
  SoapHeader* Header() const { return header_; }
  SoapBody* Body() const { return body_; }
  SoapMethod* Method() const { return method_; }
  // 0 SOAP 1.1, 1 SOAP 1.2, 2 an envelope in any other namespace.
  int Version() const { return version_; }
  // False when the root element was something other than an Envelope.
  bool RootIsEnvelope() const { return rootIsEnvelope_; }
  // Why the handler stopped the parse, "" when it did not.
  const std::string& StopReason() const { return stopReason_; }
  // The parameters, references resolved (on first use when Finish was not called).
  ParamList& Params() {
    if (!finished_) Finish();
    return params_;
  }

  void StartDocument() override;
  void StartElement(const XmlStartTag& tag) override;
  void EndElement() override;
  void Characters(const XMLCh* chars, std::size_t length) override;

 private:
  // The namespaces the handler tells apart.
  enum UriKind : std::uint8_t {
    URI_UNSEEN = 0,  // not classified yet
    URI_OTHER,
    URI_NONE,  // no namespace
    URI_XSI,   // a schema instance namespace
    URI_XSD,   // a schema namespace
    URI_ENC,   // an encoding namespace other than SOAP 1.2's
    URI_ENC12,
    URI_ENV11,
    URI_ENV12,
  };
  static UriKind Classify(const XMLCh* uri);
  // The kind of a namespace id of the document being parsed.
  UriKind KindOf(const XmlStartTag& tag, unsigned int id) {
    if (id < uriKinds_.size() && uriKinds_[id] != URI_UNSEEN) return uriKinds_[id];
    return LearnKind(tag, id);
  }
  UriKind LearnKind(const XmlStartTag& tag, unsigned int id);
  static bool IsEncodingKind(UriKind kind) { return kind == URI_ENC || kind == URI_ENC12; }
  // True for an xmlns or xmlns:p attribute.
  static bool IsNamespaceDecl(const XERCES_CPP_NAMESPACE::XMLAttr& attr);
  void ReadNamespaceDecls(const XmlStartTag& tag);
  void EndNamespaceDecls();

  enum DocState { ENVELOPE_EXPECTED, IN_ENVELOPE, IN_HEADER, IN_BODY, SKIPPING };
  enum FrameKind { FRAME_METHOD, FRAME_PARAM };

  // What the attributes of a parameter element declared, and its text so far.
  struct Pending {
    XsdType type = XSD_UNKNOWN;
    XsdType declared = XSD_UNKNOWN;  // the basic type xsi:type names
    bool isArray = false;
    bool compoundType = false;  // typed as an encoding Struct/Array without shape
    ArrayDecl array;
    std::string typeName, typeUri;  // user type, or user-type array element
    std::string elementTypeName, elementTypeUri;
    std::string id, ref;
    bool nil = false;
    std::u16string text;

    // Back to nothing declared; keeps the text's storage for the next element.
    void Clear() {
      type = declared = XSD_UNKNOWN;
      isArray = compoundType = nil = false;
      array = ArrayDecl();
      typeName.clear();
      typeUri.clear();
      elementTypeName.clear();
      elementTypeUri.clear();
      id.clear();
      ref.clear();
      text.clear();
    }
  };
  struct Frame {
    FrameKind kind = FRAME_PARAM;
    std::string name;  // a parameter's local name
    int entry = -1;        // its head parameter, -1 for none
    bool pending = false;  // the element has had no child yet; pending_ is its
  };

  void StartEnvelope(const XmlStartTag& tag);
  void StartMethod(const XmlStartTag& tag);
  void StartParam(const XmlStartTag& tag, bool independent);
  void ReadParamAttributes(const XmlStartTag& tag);
  void ReadArrayType(std::u16string_view value);
  XsdType ElementTypeOf(std::u16string_view qname, std::string& typeName, std::string& typeUri);
  // `level` is the frame's place among the open frames, from 1.
  int Emit(Frame& frame, bool head, int level);
  // The next open frame, its name storage reused.
  Frame& PushFrame(FrameKind kind);
  void StartHeaderElement(const XmlStartTag& tag);
  void EndHeaderElement(int depth);
  void AddHeaderNode(INode* node);
  void FlushHeaderText(bool keepBlank);
  struct PrefixDecl {
    std::u16string prefix, uri;
    mutable UriKind kind = URI_UNSEEN;  // classified on first use
    int depth = 0;  // of the element that declared it
  };
  const PrefixDecl* LookupPrefix(std::u16string_view prefix) const;
  static UriKind KindOf(const PrefixDecl& decl);
  // Applies an xsi:type value to pending_.
  void ReadXsiType(const XMLCh* value);
  void Stop(const char* reason);

  DocState state_ = ENVELOPE_EXPECTED;
  int depth_ = 0;      // open elements, the root included
  int skipDepth_ = 0;  // while SKIPPING: the depth of the skipped element
  bool rootIsEnvelope_ = true;
  bool headerSeen_ = false, bodySeen_ = false;
  int version_ = 0;
  std::string stopReason_;

  std::unique_ptr<SoapEnvelope> envelope_;
  SoapHeader* header_ = nullptr;  // owned by the envelope
  SoapBody* body_ = nullptr;      // owned by the envelope
  SoapMethod* method_ = nullptr;  // owned by the body

  std::unique_ptr<HeaderBlock> block_;  // the header block being read
  std::u16string headerText_;
  bool blockNested_ = false;  // the block has child elements
  // Elements open inside the block, innermost last, each with whether it
  // has child elements.
  std::vector<std::pair<ElementNode*, bool>> headerPath_;
  std::size_t headerNodes_ = 0;  // header blocks and text nodes made, bounded like parameters

  // Open elements inside the Body, the first frameCount_; the others are kept
  // for their storage.
  std::vector<Frame> frames_;
  std::size_t frameCount_ = 0;
  Pending pending_;
  std::string text_;  // conversion buffer for character data, reused
  bool independentPending_ = false;
  ParamList params_;
  bool finished_ = false;
  int finishResult_ = 0;

  // Namespace declarations in scope, innermost last. Entries beyond
  // prefixCount_ are kept so their strings' storage is reused next time.
  std::vector<PrefixDecl> prefixes_;
  std::size_t prefixCount_ = 0;
  std::size_t prefixGeneration_ = 0;  // changes with every declaration in or out of scope
  bool tagHasDecls_ = false;  // the current start tag declares namespaces

  // The last xsi:type value and what it meant: array items repeat the same
  // one, and so do requests. Its meaning holds while its prefix names the
  // same namespace; `generation` tells when that needs no check.
  struct TypeMeaning {
    bool known = false;
    std::size_t generation = 0;
    std::u16string value;
    std::u16string uri;  // the namespace its prefix named
    bool bound = false;  // false: an undeclared prefix, which tells nothing
    XsdType type = XSD_UNKNOWN;
    XsdType declared = XSD_UNKNOWN;  // the schema type named, for checking the text
    bool setsType = false, compound = false, array = false;
    std::string typeName, typeUri;
  };
  TypeMeaning lastType_;

  std::vector<UriKind> uriKinds_;  // by namespace id, for the document being parsed

  // The names the envelope and the method had last time, in UTF-8.
  struct AttributeNames {
    Utf8Memo name, qname, uri, value;
  };
  static constexpr std::size_t kMemoAttributes = 4;  // the envelope's first ones
  Utf8Memo envelopePrefix_, envelopeUri_;
  AttributeNames envelopeAttributes_[kMemoAttributes + 1];  // the last serves all further ones
  Utf8Memo methodPrefix_, methodUri_, methodName_;
};

#endif

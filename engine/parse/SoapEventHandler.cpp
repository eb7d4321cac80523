// The SOAP event handler: a small state machine over element starts and ends
// that builds the request model in one pass, with no document tree.
#include "engine/parse/SoapEventHandler.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/util/XMLString.hpp>

#include "engine/parse/ArrayTypeText.h"
#include "engine/parse/Utf8Text.h"
#include "engine/parse/XmlReader.h"
#include "engine/soap/ElementNode.h"
#include "engine/soap/HeaderBlock.h"
#include "engine/soap/LexicalForm.h"
#include "engine/soap/SoapBody.h"
#include "engine/soap/SoapEnvelope.h"
#include "engine/soap/SoapHeader.h"
#include "engine/soap/SoapMethod.h"
#include "engine/soap/TextNode.h"
#include "engine/soap/TypeNameMap.h"

// Receives parser events and routes each by state_ and depth_ into either the header model or the
// body's parameter list. Inside the Body each open element has a frame, while attributes and text
// collect in the single pending_ record until the element's first child or its end, when Emit
// turns them into an entry of params_. Header blocks take a separate route through block_ and
// headerPath_. Namespace declarations are tracked alongside, since type names inside attribute
// values must be resolved by hand. Reset comes before a new request, StartDocument before its
// elements and Finish after the last one; Stop leaves the parse by throwing XmlParseAbort.
XERCES_CPP_NAMESPACE_USE

namespace {

const char16_t kEnvelope[] = u"Envelope";
const char16_t kHeader[] = u"Header";
const char16_t kBody[] = u"Body";
const char16_t kMultiRef[] = u"multiRef";

const char16_t kSoap11Envelope[] = u"http://schemas.xmlsoap.org/soap/envelope/";
const char16_t kSoap12Envelope[] = u"http://www.w3.org/2003/05/soap-envelope";
// This one is classified as URI_ENC together with the SOAP 1.1 encoding, so itemType, arraySize,
// ref and id in this namespace are not read; those need URI_ENC12.
const char16_t kEnc200106[] = u"http://www.w3.org/2001/06/soap-encoding";
const char16_t kSoap11Enc[] = u"http://schemas.xmlsoap.org/soap/encoding/";
const char16_t kSoap12Enc[] = u"http://www.w3.org/2003/05/soap-encoding";

bool Eq(const XMLCh* a, const char16_t* b) { return XMLString::equals(a, b); }

const char16_t kXmlns[] = u"xmlns";

// True when the zero-terminated text is the string.
bool SameText(const std::u16string& s, const XMLCh* text) {
  // A shorter text ends the loop at its terminator, which differs from the character expected
  // there, so nothing is read past its end. The text must not be null.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (text[i] != s[i]) return false;
  return text[s.size()] == 0;
}

// Surrounding blanks are ignored but case is not: " 1 " and "true" count, while "TRUE", a blank
// value and null give false.
bool IsTrue(const XMLCh* value) {
  if (value == nullptr) return false;
  std::u16string v(value);
  std::size_t b = v.find_first_not_of(u" \t\r\n");
  if (b == std::u16string::npos) return false;
  std::size_t e = v.find_last_not_of(u" \t\r\n");
  v = v.substr(b, e - b + 1);
  return v == u"true" || v == u"1";
}

// The value without surrounding blanks, viewed in place.
std::u16string_view Trimmed(const XMLCh* value) {
  // The view points into the attribute's own characters, so it must not outlive the start tag it
  // came from.
  std::u16string_view v(value ? value : u"");
  std::size_t b = v.find_first_not_of(u" \t\r\n");
  if (b == std::u16string_view::npos) return std::u16string_view();
  std::size_t e = v.find_last_not_of(u" \t\r\n");
  return v.substr(b, e - b + 1);
}

// Splits a QName into prefix ("" without one) and local part.
void SplitQName(std::u16string_view qname, std::u16string_view& prefix, std::u16string_view& local) {
  // "xsd:int" splits into "xsd" and "int". A plain "int" gets the empty prefix, which is also how
  // a default xmlns declaration is stored, so LookupPrefix then finds the default namespace.
  std::size_t colon = qname.find(u':');
  if (colon == std::u16string_view::npos) {
    prefix = std::u16string_view();
    local = qname;
  } else {
    prefix = qname.substr(0, colon);
    local = qname.substr(colon + 1);
  }
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(text.data(), text.size(), out);
  return out;
}

}  // namespace

SoapEventHandler::SoapEventHandler() { Reset(); }

SoapEventHandler::~SoapEventHandler() = default;

// Strings and vectors are kept for reuse, and so is lastType_, whose meaning is checked again
// before use. The namespace id cache is left to StartDocument.
void SoapEventHandler::Reset() {
  state_ = ENVELOPE_EXPECTED;
  depth_ = 0;
  skipDepth_ = 0;
  rootIsEnvelope_ = true;
  headerSeen_ = bodySeen_ = false;
  version_ = 0;
  stopReason_.clear();
  block_.reset();
  headerText_.clear();
  blockNested_ = false;
  headerPath_.clear();
  headerNodes_ = 0;
  // These three point into the tree that envelope_ owns, so they are cleared together with it.
  method_ = nullptr;
  body_ = nullptr;
  header_ = nullptr;
  envelope_.reset();
  frameCount_ = 0;
  // Frames keep their names for the next request, but not a deep or long one's.
  if (frames_.size() > 64) std::vector<Frame>().swap(frames_);
  for (Frame& f : frames_)
    if (f.name.capacity() > 256) std::string().swap(f.name);
  pending_ = Pending();
  independentPending_ = false;
  params_.Clear();
  finished_ = false;
  finishResult_ = 0;
  // The old declarations stay stored but fall out of scope. Moving the generation on makes
  // ReadXsiType check its remembered type against the new request's declarations.
  prefixCount_ = 0;
  ++prefixGeneration_;
}

// Does not return: callers rely on the throw and carry on as if the condition they tested were
// false.
void SoapEventHandler::Stop(const char* reason) {
  stopReason_ = reason;
  throw XmlParseAbort();
}

int SoapEventHandler::Finish() {
  if (finished_) return finishResult_;
  finished_ = true;
  // Failure is recorded first, so both the limit and the out-of-memory path leave -1 behind for
  // later calls; success overwrites it.
  finishResult_ = -1;
  // References may repeat a value, but not multiply the request: what they
  // resolve to stays within a few times what the body itself made.
  std::size_t limit = std::min(kMaxParams, std::max<std::size_t>(16 * params_.Size(), 65536));
  // With 5000 entries the entry limit is 80000, and with 20000 it is capped at kMaxParams, 262144.
  // For bytes, a body holding 100000 may grow to 4 * 100000 + 262144 = 662144.
  std::size_t bytes = kReferenceGrowth * params_.Bytes() + kReferenceAllowance;
  try {
    if (params_.Finish(limit, bytes) == 0) {
      finishResult_ = 0;
      return 0;
    }
    stopReason_ = "references expand beyond the request's size";
  } catch (const std::bad_alloc&) {
    stopReason_ = "out of memory";
  }
  return -1;
}

// ---- namespaces ----

SoapEventHandler::UriKind SoapEventHandler::Classify(const XMLCh* uri) {
  // A null and an empty URI both mean no namespace, so unqualified attributes such as href and id
  // end up as URI_NONE.
  if (uri == nullptr || *uri == 0) return URI_NONE;
  static const struct {
    std::u16string_view uri;
    UriKind kind;
  } kKnown[] = {
      {u"http://www.w3.org/2001/XMLSchema-instance", URI_XSI},
      {u"http://www.w3.org/1999/XMLSchema-instance", URI_XSI},
      {u"http://www.w3.org/2000/10/XMLSchema-instance", URI_XSI},
      {u"http://www.w3.org/2001/XMLSchema", URI_XSD},
      {u"http://www.w3.org/1999/XMLSchema", URI_XSD},
      {u"http://www.w3.org/2000/10/XMLSchema", URI_XSD},
      {kEnc200106, URI_ENC},
      {kSoap11Enc, URI_ENC},
      {kSoap12Enc, URI_ENC12},
      {kSoap11Envelope, URI_ENV11},
      {kSoap12Envelope, URI_ENV12},
  };
  // Counting stops at 64, above the length of every URI in the table, so a very long URI costs no
  // full scan and matches nothing.
  std::size_t n = 0;
  while (uri[n] != 0 && n < 64) ++n;
  // The length rules out most candidates before a compare.
  for (const auto& known : kKnown) {
    const std::u16string_view& k = known.uri;
    if (k.size() == n && std::memcmp(k.data(), uri, n * sizeof(char16_t)) == 0 && uri[n] == 0) return known.kind;
  }
  return URI_OTHER;
}

SoapEventHandler::UriKind SoapEventHandler::KindOf(const PrefixDecl& decl) {
  // The answer is stored in the mutable field, so a declaration is classified once, and one that
  // no type refers to is not classified at all.
  if (decl.kind == URI_UNSEEN) decl.kind = Classify(decl.uri.c_str());
  return decl.kind;
}

SoapEventHandler::UriKind SoapEventHandler::LearnKind(const XmlStartTag& tag, unsigned int id) {
  UriKind kind = Classify(tag.reader->UriText(id));
  // Ids are small and dense: the scanner numbers the namespaces one by one.
  if (id < 4096) {
    // Slots skipped by the growth stay URI_UNSEEN: id 7 on a vector of 3 makes 8 slots, with 3 to
    // 6 still to be learned. Ids from 4096 up are classified on each use, which bounds the vector.
    if (id >= uriKinds_.size()) uriKinds_.resize(id + 1, URI_UNSEEN);
    uriKinds_[id] = kind;
  }
  return kind;
}

// A namespace id has meaning within one document, so kinds learned from an earlier parse could
// name the wrong namespace here.
void SoapEventHandler::StartDocument() { uriKinds_.clear(); }

bool SoapEventHandler::IsNamespaceDecl(const XMLAttr& attr) {
  const XMLCh* prefix = attr.getPrefix();
  // xmlns:p arrives with the prefix "xmlns", a bare xmlns with no prefix and that name. Testing
  // the first character rejects most other attributes without a full compare.
  if (prefix != nullptr && *prefix != 0) return prefix[0] == u'x' && Eq(prefix, kXmlns);
  const XMLCh* name = attr.getName();
  return name[0] == u'x' && Eq(name, kXmlns);
}

void SoapEventHandler::ReadNamespaceDecls(const XmlStartTag& tag) {
  for (std::size_t i = 0; i < tag.attrCount; ++i) {
    const XMLAttr& attr = tag.Attr(i);
    if (!IsNamespaceDecl(attr)) continue;
    tagHasDecls_ = true;
    // Lookups scan the declarations in scope; real requests have a few dozen.
    if (prefixCount_ >= kMaxPrefixes) Stop("too many namespace declarations in scope");
    if (prefixCount_ == prefixes_.size()) prefixes_.emplace_back();
    ++prefixGeneration_;
    // Requests repeat their declarations: a kept entry often holds this one
    // already, its namespace classified.
    PrefixDecl& entry = prefixes_[prefixCount_++];
    const XMLCh* prefix = attr.getPrefix();
    // For xmlns:p the attribute's local name is the prefix being declared; the default declaration
    // is stored under the empty prefix.
    const XMLCh* name = prefix != nullptr && *prefix != 0 ? attr.getName() : u"";
    if (!SameText(entry.prefix, name)) entry.prefix.assign(name);
    if (!SameText(entry.uri, attr.getValue())) {
      entry.uri.assign(attr.getValue());
      entry.kind = URI_UNSEEN;  // classified when a type names it
    }
    // StartElement has already counted this element in depth_, so the value matches what
    // EndNamespaceDecls sees before the depth goes down again.
    entry.depth = depth_;
  }
}

// Declarations leave scope with the element that made them.
void SoapEventHandler::EndNamespaceDecls() {
  // Entries are ordered by depth, so the last one tells whether the closing element declared
  // anything. If it did not, the generation stays put and the remembered xsi:type needs no new
  // check.
  if (prefixCount_ == 0 || prefixes_[prefixCount_ - 1].depth < depth_) return;
  ++prefixGeneration_;
  while (prefixCount_ > 0 && prefixes_[prefixCount_ - 1].depth >= depth_) --prefixCount_;
}

const SoapEventHandler::PrefixDecl* SoapEventHandler::LookupPrefix(std::u16string_view prefix) const {
  // Searching from the innermost declaration outwards lets a redeclared prefix hide the outer one.
  for (std::size_t i = prefixCount_; i-- > 0;)
    if (prefixes_[i].prefix == prefix) return &prefixes_[i];
  return nullptr;
}

// ---- elements ----

void SoapEventHandler::StartElement(const XmlStartTag& tag) {
  // The root counts as 1, so an element at level 1025 stops the parse.
  if (++depth_ > kMaxDepth) Stop("elements nested too deeply");
  tagHasDecls_ = false;
  // Declarations are read before any other attribute is interpreted, because xsi:type may use a
  // prefix that a later attribute of the same tag declares.
  if (tag.attrCount != 0) ReadNamespaceDecls(tag);
  const XMLCh* localname = tag.localName;
  switch (state_) {
    case ENVELOPE_EXPECTED:
      // Envelope, Header and Body are recognised by local name alone; the namespace of the root
      // affects version_, not acceptance.
      if (!Eq(localname, kEnvelope)) {
        rootIsEnvelope_ = false;
        Stop("the root element is not an Envelope");
      }
      StartEnvelope(tag);
      state_ = IN_ENVELOPE;
      return;
    case IN_ENVELOPE:
      // One Header at most, one Body, the Header first: anything else makes
      // it unclear which part of the message counts.
      if (Eq(localname, kHeader) && (headerSeen_ || bodySeen_)) Stop("a Header after another Header or the Body");
      if (Eq(localname, kBody) && bodySeen_) Stop("more than one Body");
      if (Eq(localname, kHeader)) {
        headerSeen_ = true;
        header_ = new SoapHeader();
        envelope_->SetHeader(header_);
        state_ = IN_HEADER;
      } else if (Eq(localname, kBody)) {
        bodySeen_ = true;
        body_ = new SoapBody();
        envelope_->SetBody(body_);
        state_ = IN_BODY;
      } else {
        // An unknown child of the Envelope is ignored with its whole subtree. depth_ keeps
        // counting meanwhile, so EndElement can tell this element's end from that of a nested one.
        skipDepth_ = depth_;
        state_ = SKIPPING;
      }
      return;
    case IN_HEADER:
      StartHeaderElement(tag);
      return;
    case IN_BODY:
      // No open frame means the parent is the Body itself; this holds again once the method
      // element has closed.
      if (frameCount_ == 0) {
        // A direct child of the Body: the method, or a value the method
        // refers to (multiRef, or any element with an id once a method exists).
        bool independent = Eq(localname, kMultiRef);
        if (!independent && method_ != nullptr) {
          for (std::size_t i = 0; i < tag.attrCount; ++i) {
            const XMLAttr& attr = tag.Attr(i);
            // The local name alone is not enough, since a declaration such as xmlns:id="..." also
            // has the local name "id".
            if (!Eq(attr.getName(), u"id") || IsNamespaceDecl(attr)) continue;
            UriKind kind = KindOf(tag, attr.getURIId());
            // An unqualified id or one in the SOAP 1.2 encoding namespace marks a referenced
            // value. Before any method exists this test is not made, so a method element may
            // itself carry an id.
            if (kind == URI_NONE || kind == URI_ENC12) independent = true;
          }
        }
        if (independent) {
          StartParam(tag, true);
        } else {
          // A second method would run with the first one's parameters.
          if (method_ != nullptr) Stop("more than one method in the Body");
          StartMethod(tag);
        }
      } else {
        StartParam(tag, false);
      }
      return;
    case SKIPPING:
      return;
  }
}

void SoapEventHandler::EndElement() {
  // Must run before depth_ goes down, since it compares the declarations with the depth of the
  // element now closing.
  if (prefixCount_ != 0) EndNamespaceDecls();
  int depth = depth_--;
  switch (state_) {
    case ENVELOPE_EXPECTED:
      return;
    case IN_ENVELOPE:
      if (depth == 1 && !bodySeen_) Stop("the Envelope has no Body");
      return;
    case SKIPPING:
      if (depth == skipDepth_) state_ = IN_ENVELOPE;
      return;
    case IN_HEADER:
      if (depth == 2) {
        state_ = IN_ENVELOPE;
        return;
      }
      EndHeaderElement(depth);
      return;
    case IN_BODY:
      if (depth == 2) {
        state_ = IN_ENVELOPE;
        return;
      }
      if (frameCount_ == 0) return;
      Frame& f = frames_[frameCount_ - 1];
      if (f.kind == FRAME_PARAM) {
        // Still pending means that no child came, so this is a leaf and is emitted now. An element
        // with neither a pending flag nor an entry is a wrapper that StartParam dropped, and it
        // adds nothing.
        if (f.pending) {
          Emit(f, false, static_cast<int>(frameCount_));
        } else if (f.entry >= 0) {
          ParamEntry& e = params_.At(f.entry);
          // An array whose size was left to its content has as many
          // elements as child elements.
          if (e.array && !e.array->sized) {
            // The count is final only at the closing tag: three child elements give dims {3}. The
            // entry's ArrayDecl and the parameter's ArrayHolder are separate copies, so both are
            // updated. A childless unsized array takes the pending branch above and gets no dims
            // here.
            e.array->dims.assign(1, e.children);
            ArrayHolder* holder = e.param->GetArrayHolder();
            if (holder) {
              holder->ClearDimensions();
              holder->AddDimension(e.children);
            }
          }
        }
      }
      --frameCount_;
      return;
  }
}

void SoapEventHandler::Characters(const XMLCh* chars, std::size_t length) {
  if (state_ == IN_BODY) {
    // A run of text may arrive in several calls, hence the append. Once the first child has
    // started, the parent is no longer pending, so text between or after children is dropped.
    if (frameCount_ != 0 && frames_[frameCount_ - 1].pending) pending_.text.append(chars, length);
  } else if (state_ == IN_HEADER) {
    if (block_) headerText_.append(chars, length);
  }
}

void SoapEventHandler::StartEnvelope(const XmlStartTag& tag) {
  envelope_.reset(new SoapEnvelope());
  const std::string& prefix = envelopePrefix_.Of(tag.prefix);
  envelope_->SetPrefix(prefix.c_str());
  const std::string& nsUri = envelopeUri_.Of(tag.Uri());
  // The model receives the namespace bound to the envelope's own prefix; the loop below leaves out
  // the other declarations, which live on in prefixes_ for lookups.
  envelope_->AddNamespaceDecl(new Attribute("", prefix.c_str(), "", nsUri.c_str()));
  UriKind kind = KindOf(tag, tag.uriId);
  if (kind == URI_ENV11) {
    version_ = 0;
  } else if (kind == URI_ENV12) {
    version_ = 1;
  } else {
    version_ = 2;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tag.attrCount; ++i) {
    const XMLAttr& attr = tag.Attr(i);
    if (IsNamespaceDecl(attr)) continue;
    // The first four attributes each have their own memo slot and the rest share the fifth: six
    // attributes use slots 0, 1, 2, 3, 4, 4.
    AttributeNames& names = envelopeAttributes_[std::min(kept++, kMemoAttributes)];
    envelope_->AddAttribute(new Attribute(names.name.Of(attr.getName()).c_str(),
                                          names.qname.Of(attr.getQName()).c_str(),
                                          names.uri.Of(tag.reader->UriText(attr.getURIId())).c_str(),
                                          names.value.Of(attr.getValue()).c_str()));
  }
}

void SoapEventHandler::StartMethod(const XmlStartTag& tag) {
  SoapMethod* method = new SoapMethod();
  if (*tag.prefix != 0) method->setPrefix(methodPrefix_.Of(tag.prefix).c_str());
  const XMLCh* uri = tag.Uri();
  if (uri != nullptr && *uri != 0) method->setUri(methodUri_.Of(uri).c_str());
  method->setLocalName(methodName_.Of(tag.localName).c_str());
  body_->SetMethod(method);
  method_ = method;
  // The method occupies frame 1 without yielding a parameter, so its direct children are emitted
  // at level 2, while independent values directly under the Body get level 1.
  PushFrame(FRAME_METHOD);
}

SoapEventHandler::Frame& SoapEventHandler::PushFrame(FrameKind kind) {
  // Growing the vector can move the frames, so a Frame reference taken before this call must not
  // be used after it; StartParam looks up the parent afterwards. The old name is left in place for
  // comparison with the next one.
  if (frameCount_ == frames_.size()) frames_.emplace_back();
  Frame& f = frames_[frameCount_++];
  f.kind = kind;
  f.entry = -1;
  f.pending = false;
  return f;
}

// ---- parameters ----

namespace {

// True when the UTF-8 text is the zero-terminated UTF-16 one.
bool SameName(const std::string& utf8, const XMLCh* name) {
  std::size_t i = 0;
  // A name with non-ASCII characters reports false even when it is the same, which costs a
  // repeated conversion but cannot give a wrong match.
  for (; i < utf8.size(); ++i)
    if (name[i] != static_cast<unsigned char>(utf8[i]) || name[i] >= 0x80) return false;
  return name[i] == 0;
}

}  // namespace

void SoapEventHandler::StartParam(const XmlStartTag& tag, bool independent) {
  Frame& f = PushFrame(FRAME_PARAM);
  // The frame last held a sibling's name, in an array the same one.
  if (!SameName(f.name, tag.localName)) {
    f.name.clear();
    AppendUtf8(tag.localName, f.name);
  }
  // The parent must be settled before pending_ is cleared for this element, because both use the
  // same record. Emitting it here also puts a head parameter ahead of its children in the list.
  if (frameCount_ > 1) {
    Frame& parent = frames_[frameCount_ - 2];
    if (parent.kind == FRAME_PARAM && parent.pending) {
      bool declared = pending_.isArray || pending_.type != XSD_UNKNOWN || pending_.compoundType ||
                      !pending_.id.empty();
      if (!declared && f.name == parent.name) {
        // <a><a>1</a></a>: the outer element yields no parameter of its own.
        // One that declares a type or shape (PHP's <item arrayType=...><item>)
        // always keeps its head.
        parent.pending = false;
      } else {
        // The parent's level is one less than this element's: for a field inside a method's
        // parameter, frameCount_ is 3 and the head gets level 2.
        Emit(parent, true, static_cast<int>(frameCount_ - 1));
      }
    }
    // The first child counts too, since Emit has just set parent.entry. EndElement uses the total
    // to size arrays that gave no size.
    if (parent.kind == FRAME_PARAM && parent.entry >= 0) ++params_.At(parent.entry).children;
  }
  pending_.Clear();
  if (tag.attrCount != 0) ReadParamAttributes(tag);
  // Set after the parent has been emitted, because Emit uses this flag for the parent and then
  // clears it.
  independentPending_ = independent;
  f.pending = true;
}

// Attributes come in any order, so the SOAP 1.2 array attributes are only noted in the loop and
// combined after it, where an arrayType takes precedence over them.
void SoapEventHandler::ReadParamAttributes(const XmlStartTag& tag) {
  bool arrayTypeSeen = false;
  std::u16string_view itemType;
  std::u16string_view arraySize;
  bool itemTypeSeen = false, arraySizeSeen = false;
  for (std::size_t i = 0; i < tag.attrCount; ++i) {
    const XMLAttr& attr = tag.Attr(i);
    if (tagHasDecls_ && IsNamespaceDecl(attr)) continue;
    UriKind kind = KindOf(tag, attr.getURIId());
    const XMLCh* an = attr.getName();
    const XMLCh* av = attr.getValue();
    if (kind == URI_XSI) {
      if (Eq(an, u"type")) {
        ReadXsiType(av);
      } else if (Eq(an, u"nil")) {
        pending_.nil = IsTrue(av);
      }
    } else if (IsEncodingKind(kind)) {
      bool soap12 = kind == URI_ENC12;
      if (Eq(an, u"arrayType")) {
        arrayTypeSeen = true;
        ReadArrayType(Trimmed(av));
      } else if (soap12 && Eq(an, u"itemType")) {
        itemTypeSeen = true;
        itemType = Trimmed(av);
      } else if (soap12 && Eq(an, u"arraySize")) {
        arraySizeSeen = true;
        arraySize = Trimmed(av);
      } else if (soap12 && Eq(an, u"ref")) {
        // The SOAP 1.2 ref holds the bare id, unlike href below, whose target is written as a
        // fragment.
        pending_.type = XSD_REFERENCE;
        pending_.ref = ToUtf8(av);
      } else if (soap12 && Eq(an, u"id")) {
        pending_.id = ToUtf8(av);
      }
    } else if (kind == URI_NONE) {
      if (Eq(an, u"href")) {
        pending_.type = XSD_REFERENCE;
        std::string target = ToUtf8(av);
        // "#id1" becomes "id1". An href without the leading '#' points outside the message and
        // leaves ref empty.
        pending_.ref = (!target.empty() && target[0] == '#') ? target.substr(1) : std::string();
      } else if (Eq(an, u"id")) {
        pending_.id = ToUtf8(av);
      }
    }
  }
  if (!arrayTypeSeen && (itemTypeSeen || arraySizeSeen)) {
    pending_.isArray = true;
    pending_.array = ArrayDecl();
    // Either attribute may stand alone: itemType without arraySize leaves the size to the
    // children, and arraySize without itemType leaves the element type at its default.
    if (itemTypeSeen)
      pending_.array.elementType = ElementTypeOf(itemType, pending_.elementTypeName, pending_.elementTypeUri);
    if (arraySizeSeen) pending_.array.sized = ParseArraySize(Utf8(arraySize), pending_.array.dims);
  }
  // A reference has no shape of its own, so a childless one reaches Emit as a plain XSD_REFERENCE
  // rather than as an array.
  if (pending_.type == XSD_REFERENCE) pending_.isArray = false;
}

void SoapEventHandler::ReadXsiType(const XMLCh* value) {
  TypeMeaning& m = lastType_;
  if (value == nullptr) value = u"";
  // The value is nearly always the last one.
  bool same = m.known && SameText(m.value, value);
  std::u16string_view prefix, local;
  // An unchanged generation proves that the same declarations are in scope, which saves the
  // lookup. If an item redeclares xmlns:xsd with the same URI, the lookup finds m.uri again and
  // the meaning is kept.
  if (same && m.generation != prefixGeneration_) {
    // Other declarations in scope: the meaning holds while the prefix still
    // names the same namespace (or still none).
    SplitQName(Trimmed(value), prefix, local);
    const PrefixDecl* ns = LookupPrefix(prefix);
    same = m.bound ? ns != nullptr && ns->uri == m.uri : ns == nullptr;
    if (same) m.generation = prefixGeneration_;
  }
  if (!same) {
    m.known = true;
    m.generation = prefixGeneration_;
    m.value.assign(value);
    m.uri.clear();
    m.bound = m.setsType = m.compound = m.array = false;
    m.type = m.declared = XSD_UNKNOWN;
    m.typeName.clear();
    m.typeUri.clear();
    SplitQName(Trimmed(value), prefix, local);
    const PrefixDecl* ns = LookupPrefix(prefix);
    // Without a declaration bound stays false, and that outcome is remembered as well: it holds
    // for the same value until the prefix becomes declared.
    if (ns != nullptr) {
      m.bound = true;
      m.uri = ns->uri;
      UriKind kind = KindOf(*ns);
      if (kind == URI_XSD) {
        std::string name = Utf8(local);
        // setsType separates the schema and user types, which also replace the type names, from
        // encoding types, which leave them alone.
        m.setsType = true;
        m.type = TypeNameMap::Lookup(name.c_str());
        m.declared = SchemaTypeOf(name);
      } else if (IsEncodingKind(kind)) {
        if (local == u"Array") {
          m.compound = m.array = true;
        } else if (local == u"Struct") {
          m.compound = true;
        } else {
          // soapenc:string and friends name the basic types.
          std::string name = Utf8(local);
          m.type = TypeNameMap::Lookup(name.c_str());
          // "base64" is a name of the SOAP encoding rather than of XML Schema, so it is mapped by
          // hand.
          m.declared = name == "base64" ? XSD_BASE64BINARY : SchemaTypeOf(name);
        }
      } else {
        // Any namespace that is neither schema nor encoding is taken as the service's own, and the
        // name and URI are kept to identify the type.
        m.setsType = true;
        m.type = USER_TYPE;
        m.typeName = Utf8(local);
        m.typeUri = Utf8(ns->uri);
      }
    }
  }
  if (!m.bound) return;  // an undeclared prefix tells nothing
  pending_.declared = m.declared;
  if (m.setsType) {
    pending_.type = m.type;
    // Skips the assignment when both sides are already empty, the usual case for basic types.
    if (!m.typeName.empty() || !pending_.typeName.empty()) pending_.typeName = m.typeName;
    if (!m.typeUri.empty() || !pending_.typeUri.empty()) pending_.typeUri = m.typeUri;
  } else if (m.compound) {
    pending_.compoundType = true;
    if (m.array) pending_.isArray = true;
  } else {
    pending_.type = m.type;
  }
}

XsdType SoapEventHandler::ElementTypeOf(std::u16string_view qname, std::string& typeName,
                                        std::string& typeUri) {
  // Both outputs are cleared first, so they are non-empty on return only when a USER_TYPE name or
  // URI was found.
  typeName.clear();
  typeUri.clear();
  std::u16string_view prefix, local;
  SplitQName(qname, prefix, local);
  const PrefixDecl* ns = LookupPrefix(prefix);
  if (ns == nullptr) return XSD_UNKNOWN;
  UriKind kind = KindOf(*ns);
  if (kind == URI_XSD) return TypeNameMap::Lookup(Utf8(local).c_str());
  if (IsEncodingKind(kind)) {
    if (local == u"Array") return XSD_ARRAY;
    if (local == u"Struct") return XSD_UNKNOWN;
    return TypeNameMap::Lookup(Utf8(local).c_str());
  }
  typeName = Utf8(local);
  typeUri = Utf8(ns->uri);
  return USER_TYPE;
}

void SoapEventHandler::ReadArrayType(std::u16string_view value) {
  pending_.isArray = true;
  pending_.array = ArrayDecl();
  ArrayTypeText text;
  bool ok = ParseArrayType(Utf8(value), text);
  // For "xsd:int[2,3]" the part before the bracket, "xsd:int", is resolved against the
  // declarations in scope.
  std::size_t open = value.find(u'[');
  std::u16string_view qname = open == std::u16string_view::npos ? value : value.substr(0, open);
  pending_.array.elementType = ElementTypeOf(qname, pending_.elementTypeName, pending_.elementTypeUri);
  // The element type is kept even when the text does not parse; the size then stays as a fresh
  // ArrayDecl has it.
  if (!ok) return;
  // With inner ranks the elements are arrays themselves, so the type named in the text describes a
  // deeper level and is replaced by XSD_ARRAY.
  if (text.innerRanks > 0) {
    pending_.array.elementType = XSD_ARRAY;
    pending_.elementTypeName.clear();
    pending_.elementTypeUri.clear();
  }
  pending_.array.sized = text.sized;
  pending_.array.dims = text.dims;
}

// Moves the pending parameter into the list: at its end for an element
// without children, at its first child for a head parameter.
int SoapEventHandler::Emit(Frame& frame, bool head, int level) {
  // Checked before adding, so the list holds at most 262144 entries before references are
  // resolved.
  if (params_.Size() >= kMaxParams) Stop("too many parameters");
  ParamEntry& e = params_.Add(level);
  Param* param = e.param.get();
  Pending& p = pending_;
  bool compound = false;
  // The order decides: array shape first, then user type, then an untyped or Struct-typed element
  // with children, and last a basic type. An untyped <p><x>1</x></p> gets an empty UserTypeHolder
  // for p, while the leaf x gets XSD_UNKNOWN.
  if (p.isArray) {
    ArrayHolder* holder = new ArrayHolder();
    holder->SetElementType(p.array.elementType);
    if (p.array.sized)
      for (int d : p.array.dims) holder->AddDimension(d);
    holder->SetTypeName(p.elementTypeName.c_str());
    holder->SetTypeUri(p.elementTypeUri.c_str());
    param->SetArrayHolder(holder);
  } else if (p.type == USER_TYPE) {
    UserTypeHolder* holder = new UserTypeHolder();
    holder->typeName = p.typeName;
    holder->typeUri = p.typeUri;
    param->SetUserTypeHolder(holder);
  } else if (head && (p.type == XSD_UNKNOWN || p.compoundType)) {
    // A structure sent without a type: read as whatever the service asks for.
    compound = true;
    param->SetUserTypeHolder(new UserTypeHolder());
  } else {
    param->SetType(p.type);
  }
  text_.clear();
  AppendUtf8(p.text.data(), p.text.size(), text_);
  param->SetValueText(text_.data(), text_.size());
  // A recycled entry often held this name in the last request.
  if (e.name != frame.name) e.name.assign(frame.name);
  e.compound = compound || (p.compoundType && !p.isArray);
  e.nil = p.nil;
  e.declared = p.declared;
  e.independent = independentPending_;
  // Moving leaves the pending strings in an unspecified state; StartParam clears them before the
  // next element's attributes are read.
  e.id = std::move(p.id);
  e.ref = std::move(p.ref);
  if (p.isArray) e.array.reset(new ArrayDecl(p.array));
  // An index rather than a pointer, so that later additions to the list do not matter to the
  // frame.
  frame.entry = static_cast<int>(params_.Size()) - 1;
  frame.pending = false;
  independentPending_ = false;
  p.text.clear();
  return frame.entry;
}

// ---- header blocks ----

namespace {

// Attributes of a header element as the model keeps them, namespace
// declarations left out.
template <typename Target>
void CopyAttributes(const XmlStartTag& tag, bool (*isDecl)(const XMLAttr&), Target& target) {
  // The declaration test comes in as a function pointer because IsNamespaceDecl is private to the
  // handler and cannot be named from this free function.
  for (std::size_t i = 0; i < tag.attrCount; ++i) {
    const XMLAttr& attr = tag.Attr(i);
    if (isDecl(attr)) continue;
    target.AddAttribute(new Attribute(ToUtf8(attr.getName()).c_str(), ToUtf8(attr.getPrefix()).c_str(),
                                      ToUtf8(tag.reader->UriText(attr.getURIId())).c_str(),
                                      ToUtf8(attr.getValue()).c_str()));
  }
}

}  // namespace

void SoapEventHandler::StartHeaderElement(const XmlStartTag& tag) {
  if (++headerNodes_ > kMaxParams) Stop("too many header blocks");
  const XMLCh* localname = tag.localName;
  const XMLCh* uri = tag.Uri();
  std::string prefix = ToUtf8(tag.prefix);
  // Envelope is depth 1 and Header depth 2, so depth 3 is a block itself and anything deeper is
  // content of the open block.
  if (depth_ == 3) {
    block_.reset(new HeaderBlock());
    headerText_.clear();
    blockNested_ = false;
    headerPath_.clear();
    if (!prefix.empty()) block_->setPrefix(prefix.c_str());
    block_->setLocalName(ToUtf8(localname).c_str());
    block_->setUri(ToUtf8(uri).c_str());
    CopyAttributes(tag, IsNamespaceDecl, *block_);
    return;
  }
  if (!block_) return;
  // The text before a nested element belongs to its parent; the element
  // becomes the parent of what follows.
  FlushHeaderText(false);
  // Marked after the flush, for whichever element is the parent, so that blank text before its
  // closing tag is later treated as layout.
  if (headerPath_.empty()) {
    blockNested_ = true;
  } else {
    headerPath_.back().second = true;
  }
  ElementNode* node = new ElementNode(ToUtf8(localname).c_str(), prefix.c_str(), ToUtf8(uri).c_str());
  CopyAttributes(tag, IsNamespaceDecl, *node);
  // Attached before it joins headerPath_; the other way round the node would be added to itself.
  // The path holds plain pointers, the tree being reached through block_.
  AddHeaderNode(node);
  headerPath_.emplace_back(node, false);
}

void SoapEventHandler::EndHeaderElement(int depth) {
  if (!block_) return;
  if (depth == 3) {
    // A block without child elements keeps even blank text as its value. release() then empties
    // block_, so Characters ignores the text between blocks.
    FlushHeaderText(!blockNested_);
    header_->AddHeaderBlock(block_.release());
    return;
  }
  if (headerPath_.empty()) return;
  // Flushed before the pop, so the text lands in the closing element and not in its parent.
  FlushHeaderText(!headerPath_.back().second);
  headerPath_.pop_back();
}

// Into the innermost open element of the block, or the block itself.
void SoapEventHandler::AddHeaderNode(INode* node) {
  if (headerPath_.empty()) {
    block_->addChild(node);
  } else {
    headerPath_.back().first->AddChild(node);
  }
}

// One text node per run of character data; runs of blanks between nested
// elements are layout, not content.
void SoapEventHandler::FlushHeaderText(bool keepBlank) {
  if (!block_ || headerText_.empty()) return;
  // The content of <a> </a> is flushed with keepBlank true and survives, while the line break and
  // indent before a nested element are discarded.
  if (!keepBlank && headerText_.find_first_not_of(u" \t\r\n") == std::u16string::npos) {
    headerText_.clear();
    return;
  }
  std::string text;
  AppendUtf8(headerText_.data(), headerText_.size(), text);
  headerText_.clear();
  // Text nodes share one budget with blocks and nested elements, so many short runs of text cannot
  // escape the limit.
  if (++headerNodes_ > kMaxParams) Stop("too many header blocks");
  AddHeaderNode(new TextNode(text.c_str()));
}

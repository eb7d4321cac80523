// The serializer: response model building and buffered output.
#include "engine/soap/SoapSerializer.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/soap/ArrayStorage.h"
#include "engine/soap/DateTimeCodec.h"
#include "engine/soap/FaultTable.h"
#include "engine/soap/FloatText.h"
#include "engine/soap/SoapVersionTable.h"
#include "engine/soap/TextEscape.h"
#include "engine/soap/TypeNameOf.h"
#include "engine/soap/XmlChars.h"

namespace {

// Builds a response as a tree of parameters under one envelope and body, then writes it as XML
// through a fixed buffer. An added value goes into a Param from NextParam, which Named then
// records as the last one. WriteResponse sets the stream and hands this object to the envelope,
// whose output collects in buffer_ and leaves through Send. createSoapMethod has to come before
// the parameters meant for the response, because those added without a method are set aside. Reset
// puts the object back in its starting state for the next response.
uParamValue Zero() {
  uParamValue v;
  std::memset(&v, 0, sizeof v);
  return v;
}

}  // namespace

// Both text buffers are terminated first. envelope_ is still null here, so Reset takes its second
// branch and creates the envelope and body.
SoapSerializer::SoapSerializer()
    : prefixCount_(0), version_(SOAP_VER_1_1), fill_(0), tags_{"", XSD_UNKNOWN, {}, {}}, stream_(nullptr),
      lastParam_(nullptr) {
  prefix_[0] = '\0';
  buffer_[0] = '\0';
  Reset();
}

SoapSerializer::~SoapSerializer() = default;

int SoapSerializer::Reset() {
  // The model goes first: destroying it frees the application's values.
  // The envelope and body objects themselves are kept and cleared.
  if (envelope_ && envelope_->GetBody()) {
    envelope_->Clear();
  } else {
    envelope_.reset(new SoapEnvelope());
    envelope_->SetBody(new SoapBody());
  }
  discarded_.clear();
  serviceFault_.reset();
  sink_.reset();
  writer_.Trim(64 * 1024);
  // Swapping with an empty temporary gives the memory back, which clear() need not do. For one
  // element the opening tag is longer than the closing one, so its capacity decides for both.
  if (tags_.open.capacity() > 64 * 1024) {
    VelaString().swap(tags_.open);
    VelaString().swap(tags_.close);
  }
  prefixCount_ = 0;
  prefix_[0] = '\0';
  fill_ = 0;
  buffer_[0] = '\0';
  stream_ = nullptr;
  // This pointer owns nothing. The parameter it named went with the model or with discarded_, so
  // keeping it would leave it dangling.
  lastParam_ = nullptr;
  version_ = SOAP_VER_1_1;
  return 0;
}

int SoapSerializer::UseSoapVersion(int version) {
  // The value is normalised before it is stored, so the content type, the table row and the
  // version given to the envelope agree.
  version_ = version == SOAP_VER_1_2 ? SOAP_VER_1_2 : SOAP_VER_1_1;
  if (envelope_) {
    // Declarations are replaced, not appended: a repeated attribute would
    // make the envelope ill-formed.
    const SoapVersionRow& row = SoapVersionTable::Row(version_);
    envelope_->ClearStandardNamespaceDecls();
    envelope_->AddStandardNamespaceDecl(row.envelopeDecl);
    envelope_->AddStandardNamespaceDecl(row.xsdDecl);
    envelope_->AddStandardNamespaceDecl(row.xsiDecl);
  }
  return 0;
}

// Ownership passes on failure too: without a body the fault is deleted here, so the caller must
// not use or free it after either result.
int SoapSerializer::SetFault(SoapFault* fault) {
  if (!envelope_ || !envelope_->GetBody()) {
    delete fault;
    return -1;
  }
  envelope_->GetBody()->SetFault(fault);
  return 0;
}

// A missing envelope or body also counts as a fault.
bool SoapSerializer::IsFault() const {
  return !envelope_ || !envelope_->GetBody() || envelope_->GetBody()->WritesFault();
}

const VelaChar* SoapSerializer::GetContentType() const {
  return version_ == SOAP_VER_1_2 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8";
}

// The stream is held just for this call. The closing Flush runs even when serialize fails, so the
// output produced up to that point is still sent, and the failure is reported through the result.
int SoapSerializer::WriteResponse(TransportStream* stream) {
  stream_ = stream;
  if (!envelope_) {
    stream_ = nullptr;
    return 0;
  }
  // Without a version chosen the envelope still declares its prefixes.
  if (!envelope_->HasStandardNamespaceDecls()) UseSoapVersion(version_);
  WriteLiteral("<?xml version='1.0' encoding='utf-8' ?>");
  int result = envelope_->serialize(*this, version_);
  Flush();
  stream_ = nullptr;
  return result;
}

IWrapperSoapSerializer& SoapSerializer::operator<<(const VelaChar* text) {
  if (text) Write(text, std::strlen(text));
  return *this;
}

// Reached when the text does not fit behind what is already buffered. Flushing first keeps the
// output in order. A text of 8191 bytes is then copied, leaving one byte for the NUL; one of 8192
// bytes is sent directly, which is why callers must pass terminated text.
void SoapSerializer::WriteLong(const VelaChar* text, size_t n) {
  Flush();
  if (n >= kBufferSize) {
    Send(text);  // too long for the buffer: handed over whole
    return;
  }
  std::memcpy(buffer_, text, n);
  fill_ = static_cast<int>(n);
}

// Copies runs of plain characters whole and puts a replacement between them: a<b becomes the run
// a, the replacement for <, then the run b. On false, part of the text may already be in the
// buffer, so the caller has to restore fill_ to where it began.
bool SoapSerializer::PutEscaped(const VelaChar* text) {
  for (const char* p = text;;) {
    const char* run = kTextEscape.SkipPlain(p);
    if (!Put(p, static_cast<size_t>(run - p))) return false;
    if (*run == '\0') return true;
    size_t length;
    const char* replacement = TextEscape::Replacement(*run, &length);
    if (!Put(replacement, length)) return false;
    p = run + 1;
  }
}

// Makes no room check of its own. WriteTagged calls it after reckoning six output bytes for each
// text byte: with an opening tag of 25 bytes, a closing tag of 4 and 100 bytes of text, more than
// 629 bytes must be free.
size_t SoapSerializer::CopyTagged(const ElementTags& tags, const VelaChar* text, char* out) {
  char* to = out;
  std::memcpy(to, tags.open.data(), tags.open.size());
  to += tags.open.size();
  for (const char* p = text;; ++p) {
    const char c = *p;
    // The loop ends through this table: NUL has to be marked special, or the test for it below is
    // not reached. The cast keeps bytes above 127 from becoming negative indexes where char is
    // signed.
    if (!kTextEscape.special[static_cast<unsigned char>(c)]) {
      *to++ = c;
      continue;
    }
    if (c == '\0') break;
    size_t length;
    const char* replacement = TextEscape::Replacement(c, &length);
    std::memcpy(to, replacement, length);
    to += length;
  }
  std::memcpy(to, tags.close.data(), tags.close.size());
  to += tags.close.size();
  return static_cast<size_t>(to - out);
}

void SoapSerializer::WriteElementText(const VelaChar* name, size_t nameLength, XsdType type, const VelaChar* text,
                                      bool escape) {
  static constexpr char kTypeOpen[] = " xsi:type=\"xsd:";
  const VelaChar* typeName = TypeNameOf(type);
  // Built in place while it fits; an element that does not is taken back
  // and built apart, so that it flushes (or goes whole) as one text would.
  const int start = fill_;
  // The chain stops at the first piece that does not fit. Each sizeof or literal length leaves out
  // the terminating NUL, which Flush adds once at the end.
  if (Put("<", 1) && Put(name, nameLength) && Put(kTypeOpen, sizeof kTypeOpen - 1) &&
      Put(typeName, std::strlen(typeName)) && Put("\">", 2) &&
      (escape ? PutEscaped(text) : Put(text, std::strlen(text))) && Put("</", 2) && Put(name, nameLength) &&
      Put(">", 1)) {
    return;
  }
  // Moving fill_ back is enough to undo the partial element, since bytes beyond it are overwritten
  // later or cut off by the NUL from Flush.
  fill_ = start;
  WriteBuilt(name, type, text, escape);
}

void SoapSerializer::WriteBuilt(const VelaChar* name, XsdType type, const VelaChar* text, bool escape) {
  *this << (escape ? writer_.WriteElement(name, text, type) : writer_.ElementOf(name, text, type));
}

// The result refers to the single tags_ member, so the next call changes it. It also keeps a
// pointer into name for WriteBuilt to use when an element does not fit; name must therefore stay
// alive and unchanged while the tags are in use.
const SoapSerializer::ElementTags& SoapSerializer::Tags(const VelaString& name, XsdType type) {
  tags_.name = name.c_str();
  tags_.type = type;
  tags_.open.assign("<", 1);
  tags_.open += name;
  tags_.open += " xsi:type=\"xsd:";
  tags_.open += TypeNameOf(type);
  tags_.open += "\">";
  tags_.close.assign("</", 2);
  tags_.close += name;
  tags_.close += '>';
  return tags_;
}

// The NUL has a place because Put and Write accept a text only when it is shorter than the free
// room. With fill_ at 8190 the room is 2, so one more byte fits and fill_ stops at 8191, the last
// index.
void SoapSerializer::Flush() {
  buffer_[fill_] = '\0';
  Send(buffer_);
  fill_ = 0;
}

// Without a stream or its sendText the text is dropped, while Flush still empties the buffer.
void SoapSerializer::Send(const VelaChar* text) {
  if (stream_ && stream_->sendText) stream_->sendText(text, stream_->outputHandle);
}

// Gives ns1, ns2 and so on, counting from the last Reset. The result lies in prefix_ and the next
// call overwrites it, so a caller needing two prefixes at once must copy the first. to_chars
// writes no NUL, hence the byte held back for it.
const VelaChar* SoapSerializer::getNewNamespacePrefix() {
  ++prefixCount_;
  prefix_[0] = 'n';
  prefix_[1] = 's';
  *std::to_chars(prefix_ + 2, prefix_ + sizeof prefix_ - 1, prefixCount_).ptr = '\0';
  return prefix_;
}

// Parameters set aside before this call stay in discarded_; they are not moved into the new
// method. Until one is added, GetLastOutputParam answers with the sink.
int SoapSerializer::createSoapMethod(const VelaChar* localName, const VelaChar* prefix, const VelaChar* uri) {
  if (!envelope_ || !envelope_->GetBody()) return 0;
  // A method set before is replaced: its parameters (and the values they
  // took over) go; the object itself is recycled.
  lastParam_ = nullptr;
  SoapMethod* method = envelope_->GetBody()->NewMethod();
  method->setLocalName(localName);
  method->setPrefix(prefix);
  method->setUri(uri);
  return 0;
}

// The fault is parked in serviceFault_, replacing an earlier one, and the body is left alone until
// the engine collects it with TakeServiceFault and passes it on. If no fault can be obtained, the
// parked one stays as it was.
int SoapSerializer::SetServiceFault(bool sender, const VelaChar* reason) {
  SoapFault* fault = GetSoapFault(sender ? FAULT_INVALID_CONTENT : FAULT_SERVICE_FAILED);
  if (!fault) return FAIL;
  // Fault texts are written as they stand.
  VelaString text;
  BasicTypeWriter::AppendEscaped(text, reason ? reason : "");
  fault->SetFaultString(text.c_str());
  serviceFault_.reset(fault);
  return SUCCESS;
}

ISoapMethod* SoapSerializer::GetSoapMethod() {
  return envelope_ && envelope_->GetBody() ? envelope_->GetBody()->GetMethod() : nullptr;
}

// The sink belongs to no method, so whatever is set on it does not appear in the response. One
// sink serves repeated calls until Reset.
IParam* SoapSerializer::GetLastOutputParam() {
  if (lastParam_) return lastParam_;
  // Never null, so that generated code may name what it just added.
  if (!sink_) sink_.reset(new Param());
  return sink_.get();
}

// The returned pointer is not the caller's to free. In discarded_ each parameter has its own
// allocation, so pointers to earlier ones survive growth of the vector.
Param* SoapSerializer::NextParam() {
  SoapMethod* method = envelope_ && envelope_->GetBody() ? envelope_->GetBody()->GetMethod() : nullptr;
  if (method) return method->NewOutputParam();
  // Not written, but kept (and freed) with the response like any other.
  discarded_.emplace_back(new Param());
  return discarded_.back().get();
}

// Called after the value is set. The constant 0 lets the callers return its result directly.
int SoapSerializer::Named(Param* param, const VelaChar* name) {
  param->SetName(name);
  lastParam_ = param;
  return 0;
}

namespace {

// Types whose value a text can give (numbers, boolean, duration, dates).
bool ReadsText(XsdType type) {
  // This rests on the order of the XsdType values: a type inserted between XSD_INT and XSD_DATE
  // would count as readable from text unless excluded here, as XSD_STRING is.
  return (type >= XSD_INT && type <= XSD_DATE && type != XSD_STRING) || type == XSD_INTEGER;
}

// A text handed over for such a type is converted as request text would
// be, rather than its pointer being taken for the value.
void SetText(Param* param, XsdType type, const VelaChar* text) {
  // The text may belong to a temporary, as it does for converted numbers, so callers promise its
  // validity only for the length of this call.
  if (!ReadsText(type)) {
    uParamValue v = Zero();
    v.pStrValue = text;
    param->SetValue(type, v);
    return;
  }
  param->SetType(type);
  param->SetValueText(text);
}

// A number handed over for a text type becomes its decimal text, rather
// than its bits being taken for a pointer.
std::string NumberText(long long value) { return std::to_string(value); }
std::string NumberText(unsigned long long value) { return std::to_string(value); }
// The local buffer is copied into the returned string, so no pointer to it escapes.
std::string NumberText(double value) {
  char buffer[32];
  FormatDoubleText(value, buffer, sizeof buffer);
  return buffer;
}
// The dateTime form is used whichever text type was asked for.
std::string NumberText(const struct tm& value) { return DateTimeCodec().FormatTime(value, XSD_DATETIME); }

}  // namespace

// The object is not read here. Its pointer and functions are stored for later use, so it must stay
// valid until the response has been written.
int SoapSerializer::AddOutputParam(const VelaChar* name, void* pObject, VELA_SERIALIZE_FUNCT pSZFunct,
                                   VELA_OBJECT_DELETE_FUNCT pDelFunct) {
  UserTypeHolder* holder = new UserTypeHolder();
  holder->object = pObject;
  holder->serializeFunct = pSZFunct;
  holder->deleteFunct = pDelFunct;
  Param* param = NextParam();
  param->SetUserTypeHolder(holder, true);
  return Named(param, name);
}

std::unique_ptr<ArrayHolder> SoapSerializer::MakeArrayHolder(const ArrayRecord* pArray, XsdType elementType,
                                                             VELA_SERIALIZE_FUNCT pSZFunct,
                                                             VELA_OBJECT_DELETE_FUNCT pDelFunct,
                                                             VELA_OBJECT_SIZEOF_FUNCT pSizeFunct,
                                                             const VelaChar* typeName, const VelaChar* typeUri) {
  std::unique_ptr<ArrayHolder> holder(new ArrayHolder());
  void* elements = pArray ? pArray->pElements : nullptr;
  int count = pArray ? pArray->nCount : 0;
  // A null record, null elements or a negative count gives an empty array: nCount 5 with null
  // pElements becomes a dimension of 0.
  if (count < 0 || !elements) count = 0;
  holder->SetElementType(elementType);
  holder->AddDimension(count);
  holder->SetElementName("item");
  // Elements of a user type need their functions beside them, so they travel in a UserTypeHolder;
  // other elements are set as plain storage.
  if (elementType == USER_TYPE) {
    UserTypeHolder* elementsHolder = new UserTypeHolder();
    elementsHolder->object = elements;
    elementsHolder->serializeFunct = pSZFunct;
    elementsHolder->deleteFunct = pDelFunct;
    elementsHolder->sizeFunct = pSizeFunct;
    holder->SetUserTypeHolder(elementsHolder);
    holder->SetTypeName(typeName);
    holder->SetTypeUri(typeUri);
  } else {
    holder->SetStorage(elements);
  }
  return holder;
}

// Passing no dimensions keeps the single dimension of nCount that MakeArrayHolder set.
int SoapSerializer::AddOutputParam(const VelaChar* name, const ArrayRecord* pArray, XsdType elementType) {
  return AddOutputArrayParam(name, pArray, elementType, nullptr, 0);
}

int SoapSerializer::AddOutputParam(const VelaChar* name, const ArrayRecord* pArray, VELA_SERIALIZE_FUNCT pSZFunct,
                                   VELA_OBJECT_DELETE_FUNCT pDelFunct, VELA_OBJECT_SIZEOF_FUNCT pSizeFunct,
                                   const VelaChar* typeName, const VelaChar* typeUri) {
  std::unique_ptr<ArrayHolder> holder =
      MakeArrayHolder(pArray, USER_TYPE, pSZFunct, pDelFunct, pSizeFunct, typeName, typeUri);
  Param* param = NextParam();
  // release leaves the unique_ptr empty, so it does not destroy the holder the parameter now has.
  param->SetArrayHolder(holder.release(), true);
  return Named(param, name);
}

int SoapSerializer::AddOutputArrayParam(const VelaChar* name, const ArrayRecord* pArray, XsdType elementType,
                                        const int* dimensions, int dimensionCount) {
  std::unique_ptr<ArrayHolder> holder =
      MakeArrayHolder(pArray, elementType, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (elementType == USER_TYPE) return -1;  // the holder frees nothing it was not given functions for
  if (dimensions && dimensionCount > 0) {
    // The product must equal the element count: for 6 elements, 2 by 3 is accepted and 2 by 4,
    // giving 8, is refused. Refusal comes before NextParam, so no half-filled parameter joins the
    // method.
    long long product = 1;
    for (int i = 0; i < dimensionCount; ++i) product *= dimensions[i] < 0 ? 0 : dimensions[i];
    // A shape that does not match the storage is refused; the storage is
    // still the engine's and goes with the holder.
    if (product != holder->GetElementCount()) return -1;
    // The holder already has one dimension of nCount. Without clearing it, a 2 by 3 array would be
    // described as 6 by 2 by 3.
    holder->ClearDimensions();
    for (int i = 0; i < dimensionCount; ++i) holder->AddDimension(dimensions[i]);
  }
  bool fits = true;
  if (IsTextType(elementType) && pArray != nullptr && pArray->pElements != nullptr) {
    const VelaString* items = static_cast<const VelaString*>(pArray->pElements);
    // Stops at the first item XML 1.0 cannot carry. The array is still added below, and -1 tells
    // the caller about the item.
    for (int i = 0; i < pArray->nCount && fits; ++i) fits = FitsXml10(items[i].c_str());
  }
  Param* param = NextParam();
  param->SetArrayHolder(holder.release(), true);
  Named(param, name);
  return fits ? 0 : -1;
}

int SoapSerializer::AddOutputParam(const VelaChar* name, const VelaString& value, XsdType type) {
  Param* param = NextParam();
  SetText(param, type, value.c_str());
  Named(param, name);
  return FitsXml10(value.c_str()) ? 0 : -1;
}

// A text XML 1.0 cannot carry is refused here, while the service can still
// fail cleanly; the value is taken all the same, so it is freed with the rest.
int SoapSerializer::AddOutputParam(const VelaChar* name, const VelaChar* value, XsdType type) {
  Param* param = NextParam();
  SetText(param, type, value ? value : "");
  Named(param, name);
  return FitsXml10(value) ? 0 : -1;
}

// Defines the overload for one number type, where member is the union field of that type. The cast
// to TextType is needed because a plain int or short would match several NumberText overloads
// equally well. For a text type the int 42 becomes the text 42, and the char A becomes 65 in
// ASCII, its code and not the letter.
#define VELA_ADD_BASIC(ValueType, member, TextType)                                          \
  int SoapSerializer::AddOutputParam(const VelaChar* name, ValueType value, XsdType type) { \
    Param* param = NextParam();                                                             \
    if (IsTextType(type)) {                                                                 \
      SetText(param, type, NumberText(static_cast<TextType>(value)).c_str());               \
    } else {                                                                                \
      uParamValue v = Zero();                                                               \
      v.member = value;                                                                     \
      param->SetValue(type, v);                                                             \
    }                                                                                       \
    return Named(param, name);                                                              \
  }

// Signed types widen to long long and unsigned ones to unsigned long long, so a large unsigned
// value does not turn negative in its text.
VELA_ADD_BASIC(double, dValue, double)
VELA_ADD_BASIC(float, fValue, double)
VELA_ADD_BASIC(unsigned char, ucValue, unsigned long long)
VELA_ADD_BASIC(char, cValue, long long)
VELA_ADD_BASIC(unsigned long, ulValue, unsigned long long)
VELA_ADD_BASIC(long, lValue, long long)
VELA_ADD_BASIC(unsigned short, usValue, unsigned long long)
VELA_ADD_BASIC(short, sValue, long long)
VELA_ADD_BASIC(unsigned int, unValue, unsigned long long)
VELA_ADD_BASIC(int, nValue, long long)

int SoapSerializer::AddOutputParam(const VelaChar* name, struct tm value, XsdType type) {
  Param* param = NextParam();
  if (IsTextType(type)) {
    SetText(param, type, NumberText(value).c_str());
  } else {
    uParamValue v = Zero();
    v.tValue = value;
    param->SetValue(type, v);
  }
  return Named(param, name);
}

#undef VELA_ADD_BASIC

// Writes the array at once through a temporary parameter that borrows the elements. The detach
// must stay ahead of the return, where the temporary and its holder are destroyed.
int SoapSerializer::SerializeArrayValue(const ArrayRecord* pArray, XsdType elementType, const VelaChar* name) {
  Param temporary;
  temporary.SetArrayHolder(MakeArrayHolder(pArray, elementType, nullptr, nullptr, nullptr, nullptr, nullptr).release(),
                           true);
  temporary.SetName(name);
  int result = temporary.serialize(*this);
  temporary.GetArrayHolder()->DetachStorage();  // the elements stay with the caller
  return result;
}

int SoapSerializer::SerializeArrayValue(const ArrayRecord* pArray, VELA_SERIALIZE_FUNCT pSZFunct,
                                        VELA_OBJECT_DELETE_FUNCT pDelFunct, VELA_OBJECT_SIZEOF_FUNCT pSizeFunct,
                                        const VelaChar* typeName, const VelaChar* typeUri, const VelaChar* name) {
  Param temporary;
  temporary.SetArrayHolder(
      MakeArrayHolder(pArray, USER_TYPE, pSZFunct, pDelFunct, pSizeFunct, typeName, typeUri).release(), true);
  temporary.SetName(name);
  int result = temporary.serialize(*this);
  // As above, detaching leaves the user's objects with the caller; deleteFunct must not reach them
  // through the temporary.
  temporary.GetArrayHolder()->DetachStorage();
  return result;
}

// These return the finished element as text and put nothing in the output; it gets there when
// passed to operator<<.
#define VELA_SERIALIZE_BASIC(ValueType)                                                                  \
  const VelaChar* SoapSerializer::SerializeBasicType(const VelaChar* name, ValueType value, XsdType type) { \
    return writer_.WriteElement(name, value, type);                                                      \
  }

VELA_SERIALIZE_BASIC(double)
VELA_SERIALIZE_BASIC(float)
VELA_SERIALIZE_BASIC(unsigned long)
VELA_SERIALIZE_BASIC(long)
VELA_SERIALIZE_BASIC(unsigned char)
VELA_SERIALIZE_BASIC(char)
VELA_SERIALIZE_BASIC(unsigned short)
VELA_SERIALIZE_BASIC(short)
VELA_SERIALIZE_BASIC(unsigned int)
VELA_SERIALIZE_BASIC(int)
VELA_SERIALIZE_BASIC(struct tm)
VELA_SERIALIZE_BASIC(const VelaChar*)

#undef VELA_SERIALIZE_BASIC

const VelaChar* SoapSerializer::SerializeBasicType(const VelaChar* name, VelaString value, XsdType type) {
  return writer_.WriteElement(name, value.c_str(), type);
}

// The header is created with the first block, so a response without blocks gets none from here.
// Each call appends a new block, and the caller fills it through the returned pointer.
IHeaderBlock* SoapSerializer::AddHeaderBlock() {
  if (!envelope_) return nullptr;
  if (!envelope_->GetHeader()) envelope_->SetHeader(new SoapHeader());
  HeaderBlock* block = new HeaderBlock();
  envelope_->GetHeader()->AddHeaderBlock(block);
  return block;
}

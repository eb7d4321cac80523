// Parameters: typed values with lazy text conversion, and their output.
#include "engine/soap/Param.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/soap/DateTimeCodec.h"
#include "engine/soap/ServerSide.h"
#include "engine/soap/SoapSerializer.h"

namespace {

// GetTypeName returns this by reference, so it has to outlive the call.
const VelaString kEmpty;

// strtol of the longest numeric prefix, held to the 32-bit range.
int32_t ToInt32(const char* text) {
  // strtoll stops at its own limits on overflow, so even longer numbers end at the 32-bit bounds.
  // A text without leading digits gives 0.
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// strtoul of the longest numeric prefix as a 32-bit value ("-1" wraps to
// 4294967295 as it does for a 32-bit strtoul; larger values saturate).
uint32_t ToUInt32(const char* text) {
  unsigned long long v = std::strtoull(text, nullptr, 10);
  if (v <= UINT32_MAX) return static_cast<uint32_t>(v);
  // strtoull negates within 64 bits: "-1" becomes 0xFFFFFFFFFFFFFFFF, and its low 32 bits are
  // 4294967295. A positive 5000000000 lies below this bound and saturates in the next line.
  if (v >= 0xFFFFFFFF00000001ULL) return static_cast<uint32_t>(v);  // a small negative number
  return UINT32_MAX;
}

// 1 for "true"/"1", 0 for "false"/"0" (surrounding blanks allowed), -1 else.
int ToBool(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  // Trailing blanks are cut by shortening n, as the text itself must not be changed; hence the
  // comparisons check the length first.
  size_t n = std::strlen(text);
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  if ((n == 4 && std::strncmp(text, "true", 4) == 0) || (n == 1 && text[0] == '1')) return 1;
  if ((n == 5 && std::strncmp(text, "false", 5) == 0) || (n == 1 && text[0] == '0')) return 0;
  return -1;
}

// Depends on the order of the XsdType values: whatever lies between the two bounds counts as held
// in text_ rather than in the union.
bool IsTextHeld(XsdType t) {
  return t == XSD_STRING || (t >= XSD_HEXBINARY && t <= XSD_UNNAMED);
}

}  // namespace

// Starts as a user type without a holder; the zeroed union is what makes the holder pointer read
// as null.
Param::Param() : type_(USER_TYPE), ownsHolder_(true) { std::memset(&value_, 0, sizeof value_); }

Param::Param(const Param& other)
    : IParam(), text_(other.text_), name_(other.name_), type_(other.type_), ownsHolder_(true) {
  std::memset(&value_, 0, sizeof value_);
  if (type_ == XSD_ARRAY) {
    // The copy gets a holder of its own from CloneShape, so each parameter can delete the one it
    // has.
    if (ArrayHolder* holder = other.GetArrayHolder()) value_.pIBean = holder->CloneShape();
  } else if (type_ == USER_TYPE) {
    if (UserTypeHolder* holder = other.GetUserTypeHolder()) {
      // Only the type's name and URI are taken over. The object and its functions stay with the
      // original, so two parameters do not delete the same object.
      UserTypeHolder* copy = new UserTypeHolder();
      copy->typeName = holder->typeName;
      copy->typeUri = holder->typeUri;
      value_.pIBean = copy;
    }
  } else {
    value_ = other.value_;
  }
}

Param::~Param() { ReleaseHolder(); }

void Param::Clear() {
  // Has to come before type_ is reset, because ReleaseHolder uses the type to know what the
  // pointer is.
  ReleaseHolder();
  std::memset(&value_, 0, sizeof value_);
  type_ = USER_TYPE;
  // Buffers up to this capacity are kept for reuse. A larger one is swapped into a temporary and
  // freed, as clear would normally keep its memory; one long value thus does not hold it for good.
  const size_t kKeep = 4096;
  for (VelaString* s : {&text_, &name_, &prefix_, &uri_}) {
    if (s->capacity() > kKeep)
      VelaString().swap(*s);
    else
      s->clear();
  }
}

void Param::ReleaseHolder() {
  // For plain values the union bytes can look like a pointer, so nothing is deleted until the type
  // has been checked too. A holder that is not owned is merely forgotten.
  if (value_.pIBean && ownsHolder_) {
    if (type_ == XSD_ARRAY) {
      delete static_cast<ArrayHolder*>(value_.pIBean);
    } else if (type_ == USER_TYPE) {
      UserTypeHolder* holder = static_cast<UserTypeHolder*>(value_.pIBean);
      // The object is deleted only on the server side and only when a delete function was given;
      // the holder around it goes in either case.
      if (IsServerSide() && holder->object && holder->deleteFunct) holder->deleteFunct(holder->object, false, 0);
      delete holder;
    }
  }
  // Cleared only for the two holder types, since for the others these bytes are the value itself.
  if (type_ == XSD_ARRAY || type_ == USER_TYPE) value_.pIBean = nullptr;
  // Back to the default, so a holder attached later is not taken for a borrowed one.
  ownsHolder_ = true;
}

// Checks the type first because the pointer shares its storage with numbers and dates; callers get
// null for any other type.
ArrayHolder* Param::GetArrayHolder() const {
  return type_ == XSD_ARRAY ? static_cast<ArrayHolder*>(value_.pIBean) : nullptr;
}

UserTypeHolder* Param::GetUserTypeHolder() const {
  return type_ == USER_TYPE ? static_cast<UserTypeHolder*>(value_.pIBean) : nullptr;
}

void Param::SetType(XsdType type) {
  // Setting the same type again keeps the value and the holder.
  if (type == type_) return;
  ReleaseHolder();
  // Otherwise the bits of an old number would be read as a holder pointer.
  if (type == XSD_ARRAY || type == USER_TYPE) std::memset(&value_, 0, sizeof value_);
  type_ = type;
}

// The old holder is released first, so the new one must not be the holder this parameter already
// owns. With owned false the caller keeps it and must keep it alive while it is attached.
void Param::SetArrayHolder(ArrayHolder* holder, bool owned) {
  ReleaseHolder();
  std::memset(&value_, 0, sizeof value_);
  type_ = XSD_ARRAY;
  value_.pIBean = holder;
  ownsHolder_ = owned;
}

// Follows the same ownership rule as SetArrayHolder.
void Param::SetUserTypeHolder(UserTypeHolder* holder, bool owned) {
  ReleaseHolder();
  std::memset(&value_, 0, sizeof value_);
  type_ = USER_TYPE;
  value_.pIBean = holder;
  ownsHolder_ = owned;
}

void Param::ConvertTo(XsdType target) {
  // Converts only once, and only a parameter that came without a type. With the text "42", GetInt
  // turns it into an XSD_INT of 42; a later GetString finds a type already set and returns the
  // text, which is still there.
  if (type_ != XSD_UNKNOWN) return;
  // Set before the text is read, because SetValueText chooses the conversion by type_.
  type_ = target;
  SetValueText(text_.c_str());
}

// For a parameter that already has a type nothing is converted and the union member is read as it
// stands, so the type should be known to match. The other numeric getters work the same way.
int Param::GetInt() {
  ConvertTo(XSD_INT);
  return value_.nValue;
}

unsigned int Param::GetUnsignedInt() {
  ConvertTo(XSD_UNSIGNEDINT);
  return value_.unValue;
}

short Param::GetShort() {
  ConvertTo(XSD_SHORT);
  return value_.sValue;
}

unsigned short Param::GetUnsignedShort() {
  ConvertTo(XSD_UNSIGNEDSHORT);
  return value_.usValue;
}

char Param::GetChar() {
  ConvertTo(XSD_CHAR);
  return value_.cValue;
}

unsigned char Param::GetUnsignedChar() {
  ConvertTo(XSD_UNSIGNED_CHAR);
  return value_.ucValue;
}

// long, integer and unsignedLong are 32-bit values: the first word is read.
long Param::GetLong() {
  ConvertTo(XSD_LONG);
  return static_cast<long>(value_.nValue);
}

long Param::GetInteger() {
  ConvertTo(XSD_INTEGER);
  return static_cast<long>(value_.nValue);
}

unsigned long Param::GetUnsignedLong() {
  ConvertTo(XSD_UNSIGNEDLONG);
  return static_cast<unsigned long>(value_.unValue);
}

float Param::GetFloat() {
  ConvertTo(XSD_FLOAT);
  return value_.fValue;
}

double Param::GetDouble() {
  ConvertTo(XSD_DOUBLE);
  return value_.dValue;
}

// Decimals are held as double, so digits beyond its precision are lost.
double Param::GetDecimal() {
  ConvertTo(XSD_DECIMAL);
  return value_.dValue;
}

const VelaChar* Param::GetString() {
  ConvertTo(XSD_STRING);
  // The pointer goes into text_ and is good only until the text changes or the parameter is
  // destroyed.
  return text_.c_str();
}

const VelaChar* Param::GetAnyURI() {
  ConvertTo(XSD_ANYURI);
  return text_.c_str();
}

const VelaChar* Param::GetQName() {
  ConvertTo(XSD_QNAME);
  return text_.c_str();
}

const VelaChar* Param::GetHexBinary() {
  ConvertTo(XSD_HEXBINARY);
  return text_.c_str();
}

const VelaChar* Param::GetBase64Binary() {
  ConvertTo(XSD_BASE64BINARY);
  return text_.c_str();
}

// The reference may belong to the holder, so it must not be kept after the holder is replaced or
// the parameter cleared.
const VelaString& Param::GetTypeName() {
  if (UserTypeHolder* holder = GetUserTypeHolder()) return holder->typeName;
  if (ArrayHolder* holder = GetArrayHolder()) return holder->GetTypeName();
  return kEmpty;
}

struct tm Param::GetDateTime() {
  ConvertTo(XSD_DATETIME);
  return value_.tValue;
}

struct tm Param::GetDate() {
  ConvertTo(XSD_DATE);
  return value_.tValue;
}

struct tm Param::GetTime() {
  ConvertTo(XSD_TIME);
  return value_.tValue;
}

long Param::GetDuration() {
  ConvertTo(XSD_DURATION);
  return static_cast<long>(value_.nValue);
}

bool Param::GetBool() {
  ConvertTo(XSD_BOOL);
  // Covers parameters already typed as text: "true" and "1" give true, and a text that is no
  // boolean gives false.
  if (IsTextHeld(type_)) return ToBool(text_.c_str()) == 1;
  return value_.nValue != 0;
}

int Param::GetElementCount() {
  ArrayHolder* holder = GetArrayHolder();
  return holder ? holder->GetElementCount() : 0;
}

int Param::SetArrayStorage(void* pElements, VELA_DESERIALIZE_FUNCT pDZFunct, VELA_OBJECT_DELETE_FUNCT pDelFunct,
                           VELA_OBJECT_SIZEOF_FUNCT pSizeFunct) {
  ArrayHolder* holder = GetArrayHolder();
  // This overload is for arrays of user types, the one below for arrays of basic types; each
  // refuses the other kind with -1 and changes nothing.
  if (!holder || holder->GetElementType() != USER_TYPE) return -1;
  UserTypeHolder* elements = new UserTypeHolder();
  elements->object = pElements;
  elements->deserializeFunct = pDZFunct;
  elements->deleteFunct = pDelFunct;
  elements->sizeFunct = pSizeFunct;
  // The elements take the type's name and URI from the array.
  elements->typeName = holder->GetTypeName();
  elements->typeUri = holder->GetTypeUri();
  holder->SetUserTypeHolder(elements);
  return 0;
}

int Param::SetArrayStorage(void* pElements) {
  ArrayHolder* holder = GetArrayHolder();
  if (!holder || holder->GetElementType() == USER_TYPE) return -1;
  holder->SetStorage(pElements);
  return 0;
}

int Param::SetUserType(void* pObject, VELA_DESERIALIZE_FUNCT pDZFunct, VELA_OBJECT_DELETE_FUNCT pDelFunct) {
  // Only the type is required: a parameter fresh from its constructor qualifies, even without a
  // holder.
  if (type_ != USER_TYPE) return -1;
  UserTypeHolder* holder = new UserTypeHolder();
  holder->object = pObject;
  holder->deserializeFunct = pDZFunct;
  holder->deleteFunct = pDelFunct;
  // The names must be copied now, because SetUserTypeHolder below deletes an owned old holder.
  if (UserTypeHolder* old = GetUserTypeHolder()) {
    holder->typeName = old->typeName;
    holder->typeUri = old->typeUri;
  }
  SetUserTypeHolder(holder, true);
  return 0;
}

void Param::SetName(const VelaChar* name) { name_ = name ? name : ""; }
void Param::SetPrefix(const VelaChar* prefix) { prefix_ = prefix ? prefix : ""; }
void Param::SetUri(const VelaChar* uri) { uri_ = uri ? uri : ""; }

int Param::SetValue(XsdType type, uParamValue value) {
  // Holders are attached with SetArrayHolder/SetUserTypeHolder, never from a
  // raw union; the parameter stays as it was.
  if (type == XSD_ARRAY || type == USER_TYPE) return -1;
  ReleaseHolder();
  std::memset(&value_, 0, sizeof value_);
  type_ = type;
  switch (type) {
    case XSD_INT:
    case XSD_FLOAT:
    case XSD_UNSIGNEDINT:
      // The three types share the same 32 bits of the union, so the bit pattern is copied as it
      // is; a float is not converted to an integer.
      value_.nValue = value.nValue;
      return 0;
    case XSD_BOOL:
      // Any value other than zero is stored as 1.
      value_.nValue = value.nValue != 0 ? 1 : 0;
      return 0;
    case XSD_LONG:
    case XSD_INTEGER:
      // Only the 32-bit member of the input is read and then widened, so the upper half of a
      // 64-bit long is set from its sign.
      value_.lValue = static_cast<long>(value.nValue);
      return 0;
    case XSD_UNSIGNEDLONG:
      value_.ulValue = static_cast<unsigned long>(value.unValue);
      return 0;
    case XSD_STRING:
    case XSD_HEXBINARY:
    case XSD_BASE64BINARY:
      // The text goes to text_ and the union stays zero; null becomes an empty text.
      text_ = value.pStrValue ? value.pStrValue : "";
      return 0;
    case XSD_SHORT:
    case XSD_UNSIGNEDSHORT:
      // Signed and unsigned have the same bits, so one member serves both; the char types below do
      // likewise.
      value_.usValue = value.usValue;
      return 0;
    case XSD_CHAR:
    case XSD_UNSIGNED_CHAR:
      value_.ucValue = value.ucValue;
      return 0;
    case XSD_DOUBLE:
    case XSD_DECIMAL:
      value_.dValue = value.dValue;
      return 0;
    case XSD_DURATION:
      value_ = value;
      value_.lValue = static_cast<long>(value.nValue);
      return 0;
    case XSD_DATETIME:
    case XSD_TIME:
    case XSD_DATE:
      value_ = value;
      return 0;
    default:
      return -1;
  }
}

int Param::SetValueText(const VelaChar* text) {
  // Null is stored as an empty text, which gives 0 for the numeric types and -1 for XSD_BOOL.
  return SetValueText(text ? text : "", text ? std::strlen(text) : 0);
}

int Param::SetValueText(const VelaChar* text, size_t length) {
  // The length decides what is stored, so the input need not be terminated. The original text is
  // kept beside the converted value.
  text_.assign(text, length);
  const char* t = text_.c_str();
  switch (type_) {
    case XSD_INT: value_.nValue = ToInt32(t); return 0;
    case XSD_LONG:
    case XSD_INTEGER: value_.lValue = ToInt32(t); return 0;
    // The cast keeps the low 16 bits: "70000" is stored as 4464.
    case XSD_SHORT: value_.sValue = static_cast<short>(ToInt32(t)); return 0;
    case XSD_CHAR: value_.cValue = static_cast<char>(ToInt32(t)); return 0;
    case XSD_UNSIGNEDINT: value_.unValue = ToUInt32(t); return 0;
    case XSD_UNSIGNEDLONG: value_.ulValue = ToUInt32(t); return 0;
    case XSD_UNSIGNEDSHORT: value_.usValue = static_cast<unsigned short>(ToUInt32(t)); return 0;
    case XSD_UNSIGNED_CHAR: value_.ucValue = static_cast<unsigned char>(ToUInt32(t)); return 0;
    case XSD_FLOAT: value_.fValue = std::strtof(t, nullptr); return 0;
    case XSD_DOUBLE:
    case XSD_DECIMAL: value_.dValue = std::strtod(t, nullptr); return 0;
    case XSD_DURATION: value_.lValue = DateTimeCodec().ParseDuration(t); return 0;
    case XSD_DATETIME:
    case XSD_TIME:
    // The type is passed along because the three forms differ in which parts they contain.
    case XSD_DATE: value_.tValue = DateTimeCodec().ParseTime(t, type_); return 0;
    case XSD_BOOL: {
      int b = ToBool(t);
      value_.nValue = b == 1 ? 1 : 0;
      // An unknown text is stored as false, and only the result -1 tells it from a real "false".
      return b < 0 ? -1 : 0;
    }
    case XSD_ARRAY:
    case USER_TYPE:
      // The value of these types lives in the holder, which the text does not touch.
      return 0;
    default:
      // The text has been stored even when -1 is returned, so a parameter without a type can still
      // be converted by ConvertTo later.
      return IsTextHeld(type_) ? 0 : -1;
  }
}

int Param::serialize(SoapSerializer& s) {
  switch (type_) {
    case XSD_INT: s.WriteElement(name_, value_.nValue, type_); break;
    case XSD_BOOL: s.WriteElement(name_, value_.nValue != 0 ? 1 : 0, type_); break;
    case XSD_UNSIGNEDINT:
    case XSD_UNSIGNEDLONG: s.WriteElement(name_, value_.unValue, type_); break;
    case XSD_SHORT: s.WriteElement(name_, value_.sValue, type_); break;
    case XSD_UNSIGNEDSHORT: s.WriteElement(name_, value_.usValue, type_); break;
    case XSD_CHAR: s.WriteElement(name_, value_.cValue, type_); break;
    case XSD_UNSIGNED_CHAR: s.WriteElement(name_, value_.ucValue, type_); break;
    case XSD_LONG:
    case XSD_INTEGER:
    // The stored value is 32 bits wide and is widened only to choose the long form of
    // WriteElement.
    case XSD_DURATION: s.WriteElement(name_, static_cast<long>(value_.nValue), type_); break;
    case XSD_FLOAT: s.WriteElement(name_, value_.fValue, type_); break;
    case XSD_DOUBLE:
    case XSD_DECIMAL: s.WriteElement(name_, value_.dValue, type_); break;
    case XSD_STRING:
    case XSD_HEXBINARY:
    case XSD_BASE64BINARY: s.WriteElement(name_, text_.c_str(), type_); break;
    case XSD_DATETIME:
    case XSD_TIME:
    case XSD_DATE: s.WriteElement(name_, value_.tValue, type_); break;
    case XSD_ARRAY: {
      ArrayHolder* holder = GetArrayHolder();
      if (!holder) return -1;
      // The array writes its own element, so it gets the name together with the prefix and URI,
      // and its result is passed on.
      return holder->Serialize(s, name_, prefix_, uri_);
    }
    case USER_TYPE: {
      UserTypeHolder* holder = GetUserTypeHolder();
      // The object writes itself through its function. Without an object or a function nothing is
      // written, and the result is still 0.
      if (holder && holder->object && holder->serializeFunct) holder->serializeFunct(holder->object, s, false);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Array values: shape, element storage, writing and reading the elements.
#include "engine/soap/ArrayHolder.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <vela/common/IParam.h>
#include <vela/common/IWrapperSoapDeSerializer.h>

#include "engine/soap/ArrayStorage.h"
#include "engine/soap/ServerSide.h"
#include "engine/soap/SoapSerializer.h"
#include "engine/soap/SoapVersionTable.h"
#include "engine/soap/TypeNameOf.h"

namespace {

// Lets the setters take null: a null argument stores an empty text.
const VelaChar* Text(const VelaChar* s) { return s ? s : ""; }

// An unchecked cast: the element type that selects the case in WriteElements and ReadElements must
// be the one the storage was allocated for, as nothing here can detect a mismatch.
template <typename T>
T* As(void* storage) {
  return static_cast<T*>(storage);
}

}  // namespace

ArrayHolder::ArrayHolder() : elementType_(XSD_UNKNOWN), storage_(nullptr) {}

ArrayHolder::~ArrayHolder() { FreeStorage(); }

// Returns the number of dimensions so far. The size is stored unchecked; a negative one makes
// GetElementCount report 0.
int ArrayHolder::AddDimension(int size) {
  dimensions_.push_back(size);
  return static_cast<int>(dimensions_.size());
}

void ArrayHolder::SetElementName(const VelaChar* name) { elementName_ = Text(name); }
void ArrayHolder::SetTypeName(const VelaChar* typeName) { typeName_ = Text(typeName); }
void ArrayHolder::SetTypeUri(const VelaChar* typeUri) { typeUri_ = Text(typeUri); }

// Copies the description only: the copy starts with no storage and no user type holder, so the two
// arrays never share elements. The caller owns the result.
ArrayHolder* ArrayHolder::CloneShape() const {
  ArrayHolder* copy = new ArrayHolder();
  copy->elementType_ = elementType_;
  copy->dimensions_ = dimensions_;
  copy->elementName_ = elementName_;
  copy->typeName_ = typeName_;
  copy->typeUri_ = typeUri_;
  return copy;
}

// Multiplies the dimensions; none at all, a negative one or a product beyond int gives 0, which
// callers treat as an empty array.
int ArrayHolder::GetElementCount() const {
  if (dimensions_.empty()) return 0;
  int64_t product = 1;
  for (int d : dimensions_) {
    if (d < 0) return 0;
    product *= d;
    // Checked after each factor, so the product going into the next multiplication fits in an int
    // and the 64-bit result cannot overflow. For 65536 by 65536 the product is 4294967296, and the
    // count is 0.
    if (product > INT_MAX) return 0;
  }
  return static_cast<int>(product);
}

// User-type elements hang off their holder, all others off storage_; the element type decides
// which is looked at.
void* ArrayHolder::GetStorage() const {
  if (elementType_ == USER_TYPE) return userType_ ? userType_->object : nullptr;
  return storage_;
}

// Hands the elements to the caller. Clearing storage_ keeps a later FreeStorage, including the
// destructor's, from deleting what the caller now holds.
void* ArrayHolder::DetachStorage() {
  void* storage;
  if (elementType_ == USER_TYPE) {
    storage = userType_ ? userType_->DetachObject() : nullptr;
  } else {
    storage = storage_;
    storage_ = nullptr;
  }
  return storage;
}

// Releases the elements of the previous holder before taking over the new one. The element count
// passed to the delete function comes from the current dimensions, so these must still describe
// the old elements.
void ArrayHolder::SetUserTypeHolder(UserTypeHolder* holder) {
  if (userType_ && userType_->object && userType_->deleteFunct)
    userType_->deleteFunct(userType_->DetachObject(), true, GetElementCount());
  userType_.reset(holder);
}

void ArrayHolder::FreeStorage() {
  // User-type elements go back through their own delete function in every
  // mode; basic elements belong to the engine only in a server.
  if (userType_) {
    if (userType_->object && userType_->deleteFunct)
      userType_->deleteFunct(userType_->DetachObject(), true, GetElementCount());
    userType_.reset();
  }
  if (storage_) {
    // The element type picks the matching delete, so it must not change while storage_ is set.
    // Outside a server the pointer is merely dropped and the memory stays with its provider.
    if (IsServerSide()) DeleteArrayStorage(elementType_, storage_);
    storage_ = nullptr;
  }
}

void ArrayHolder::Clear() {
  // Has to come first: freeing needs the element type and, for the count given to the user type's
  // delete function, the dimensions that are reset below.
  FreeStorage();
  elementType_ = XSD_UNKNOWN;
  dimensions_.clear();
  elementName_.clear();
  typeName_.clear();
  typeUri_.clear();
}

// Returns 0 when there is nothing to write, including for an element type outside the supported
// range or a nested array, and -1 when a user type lacks its object or a function it needs.
int ArrayHolder::WriteElements(SoapSerializer& serializer) {
  if (elementType_ < XSD_INT || elementType_ > USER_TYPE || elementType_ == XSD_ARRAY) return 0;
  const int n = GetElementCount();
  if (n == 0) return 0;
  if (elementType_ == USER_TYPE) {
    if (!userType_ || !userType_->object || !userType_->serializeFunct || !userType_->sizeFunct) return -1;
    const int size = userType_->sizeFunct();
    char* base = static_cast<char*>(userType_->object);
    // The object is one contiguous block with sizeFunct as its stride: at 24 bytes each, element 3
    // starts at byte 72. The index is widened before multiplying so that a large array's offset
    // does not overflow int.
    for (int i = 0; i < n; ++i) userType_->serializeFunct(base + static_cast<size_t>(i) * size, serializer, true);
    return 0;
  }
  void* s = storage_;
  if (!s) return 0;
  const XsdType t = elementType_;
  const bool text = IsTextType(t);
  // Straight into the serializer's output, the tags built once for all the
  // elements.
  const SoapSerializer::ElementTags& tags = serializer.Tags(elementName_, t);
  BasicTypeWriter& writer = serializer.Writer();
  for (int i = 0; i < n; ++i) {
    const VelaChar* value;
    switch (t) {
      case XSD_INT: value = writer.ValueText(As<int>(s)[i], t); break;
      // Booleans are stored as int; any nonzero value is written as 1.
      case XSD_BOOL: value = writer.ValueText(As<int>(s)[i] ? 1 : 0, t); break;
      case XSD_UNSIGNEDINT:
      case XSD_UNSIGNEDLONG: value = writer.ValueText(As<unsigned int>(s)[i], t); break;
      // These three are held as int and widened to long only to pick the ValueText overload;
      // stepping through the storage as long would misplace the elements wherever long is wider
      // than int.
      case XSD_LONG:
      case XSD_DURATION:
      case XSD_INTEGER: value = writer.ValueText(static_cast<long>(As<int>(s)[i]), t); break;
      case XSD_SHORT: value = writer.ValueText(As<short>(s)[i], t); break;
      case XSD_UNSIGNEDSHORT: value = writer.ValueText(As<unsigned short>(s)[i], t); break;
      case XSD_CHAR: value = writer.ValueText(As<char>(s)[i], t); break;
      case XSD_UNSIGNED_CHAR: value = writer.ValueText(As<unsigned char>(s)[i], t); break;
      case XSD_FLOAT: value = writer.ValueText(As<float>(s)[i], t); break;
      case XSD_DOUBLE:
      case XSD_DECIMAL: value = writer.ValueText(As<double>(s)[i], t); break;
      case XSD_DATETIME:
      case XSD_TIME:
      case XSD_DATE:
      case XSD_YEARMONTH:
      case XSD_YEAR:
      case XSD_MONTHDAY:
      case XSD_DAY:
      case XSD_MONTH: value = writer.ValueText(As<struct tm>(s)[i], t); break;
      // Text elements are written directly, without ValueText, and continue skips the shared write
      // below. Any other type that reaches this point ends the loop with 0.
      default:
        if (!text) return 0;
        serializer.WriteTagged(tags, As<VelaString>(s)[i]);
        continue;
    }
    if (value != nullptr) serializer.WriteTagged(tags, value, false);
  }
  return 0;
}

// Fills storage that must already exist, with type and dimensions set, taking one GetParam per
// element in order. Dimensions that multiply to 0 read nothing and succeed.
int ArrayHolder::ReadElements(IWrapperSoapDeSerializer* deserializer) {
  // For a user type, a non-null GetStorage also proves that userType_ is set, which the code below
  // relies on when it dereferences it.
  if (elementType_ == XSD_UNKNOWN || dimensions_.empty() || !GetStorage() || !deserializer) return -1;
  if (elementType_ < XSD_INT || elementType_ > USER_TYPE || elementType_ == XSD_ARRAY) return 0;
  const int n = GetElementCount();
  if (elementType_ == USER_TYPE) {
    if (!userType_->deserializeFunct || !userType_->sizeFunct) return -1;
    const int size = userType_->sizeFunct();
    char* base = static_cast<char*>(userType_->object);
    for (int i = 0; i < n; ++i) {
      // Called for its effect on the deserializer; the result is unused because deserializeFunct
      // is given the deserializer itself.
      deserializer->GetParam();
      userType_->deserializeFunct(base + static_cast<size_t>(i) * size, deserializer);
    }
    return 0;
  }
  void* s = storage_;
  const XsdType t = elementType_;
  for (int i = 0; i < n; ++i) {
    IParam* p = deserializer->GetParam();
    // Elements read before this point keep their new values.
    if (!p) return -1;
    switch (t) {
      case XSD_INT: As<int>(s)[i] = p->GetInt(); break;
      case XSD_BOOL: As<int>(s)[i] = p->GetBool() ? 1 : 0; break;
      case XSD_UNSIGNEDINT: As<unsigned int>(s)[i] = p->GetUnsignedInt(); break;
      // Storage is int-sized for the long types too, as WriteElements expects, so the value is
      // narrowed to fit the slot.
      case XSD_UNSIGNEDLONG: As<unsigned int>(s)[i] = static_cast<unsigned int>(p->GetUnsignedLong()); break;
      case XSD_LONG: As<int>(s)[i] = static_cast<int>(p->GetLong()); break;
      case XSD_INTEGER: As<int>(s)[i] = static_cast<int>(p->GetInteger()); break;
      case XSD_DURATION: As<int>(s)[i] = static_cast<int>(p->GetDuration()); break;
      case XSD_SHORT: As<short>(s)[i] = p->GetShort(); break;
      case XSD_UNSIGNEDSHORT: As<unsigned short>(s)[i] = p->GetUnsignedShort(); break;
      case XSD_CHAR: As<char>(s)[i] = p->GetChar(); break;
      case XSD_UNSIGNED_CHAR: As<unsigned char>(s)[i] = p->GetUnsignedChar(); break;
      case XSD_FLOAT: As<float>(s)[i] = p->GetFloat(); break;
      case XSD_DOUBLE: As<double>(s)[i] = p->GetDouble(); break;
      case XSD_DECIMAL: As<double>(s)[i] = p->GetDecimal(); break;
      case XSD_DATETIME: As<struct tm>(s)[i] = p->GetDateTime(); break;
      case XSD_TIME: As<struct tm>(s)[i] = p->GetTime(); break;
      case XSD_DATE: As<struct tm>(s)[i] = p->GetDate(); break;
      default:
        if (IsTextType(t)) {
          // A missing string is stored as empty text.
          const VelaChar* text = p->GetString();
          As<VelaString>(s)[i] = text ? text : "";
        }
        break;
    }
  }
  return 0;
}

// Writes the start tag with the array attributes, then the elements, then the end tag. With an
// empty prefix the name is unqualified and uri is not written.
int ArrayHolder::Serialize(SoapSerializer& serializer, const VelaString& name, const VelaString& prefix,
                           const VelaString& uri) {
  // Every array takes a prefix, whether or not its element type needs one.
  const std::string typePrefix = serializer.getNewNamespacePrefix();
  const bool soap12 = serializer.GetSoapVersion() == SOAP_VER_1_2;

  serializer.WriteLiteral("<");
  if (!prefix.empty()) {
    serializer.Write(prefix);
    serializer.WriteLiteral(":");
    serializer.Write(name);
    serializer.WriteLiteral(" xmlns:");
    serializer.Write(prefix);
    serializer.WriteLiteral("=\"");
    serializer.Write(uri);
    serializer.WriteLiteral("\"");
  } else {
    serializer.Write(name);
  }
  if (soap12)
    serializer.WriteLiteral(" xmlns:enc=\"http://www.w3.org/2003/05/soap-encoding\" ");
  else
    serializer.WriteLiteral(" xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" ");
  // Only a user type's name uses typePrefix, so only then is it declared. The xsd prefix is not
  // declared here and must be in scope from an enclosing element.
  if (elementType_ == USER_TYPE) {
    serializer.WriteLiteral("xmlns:");
    serializer.Write(typePrefix);
    serializer.WriteLiteral("=\"");
    serializer.Write(typeUri_);
    serializer.WriteLiteral("\" ");
  }

  auto writeType = [&] {
    if (elementType_ == USER_TYPE) {
      serializer.Write(typePrefix);
      serializer.WriteLiteral(":");
      serializer.Write(typeName_);
    } else {
      serializer.WriteLiteral("xsd:");
      serializer << TypeNameOf(elementType_);
    }
  };
  // The dimensions, the first as it is and each further one after sep.
  auto writeDimensions = [&](const char* sep) {
    // No dimensions are written as 0, in line with GetElementCount.
    if (dimensions_.empty()) serializer.WriteLiteral("0");
    // An int takes at most 11 characters, as in -2147483648. The conversion adds no terminator, so
    // one byte is held back for it.
    char number[16];
    for (size_t i = 0; i < dimensions_.size(); ++i) {
      if (i) serializer << sep;
      *std::to_chars(number, number + sizeof number - 1, dimensions_[i]).ptr = '\0';
      serializer << number;
    }
  };

  // The quote opened here is closed further down: by the arraySize literal in SOAP 1.2, otherwise
  // after the bracketed dimensions. For dimensions 2 and 3, SOAP 1.2 gets arraySize "2 3" and an
  // arrayType ending in [2,3]; other versions get just the latter.
  serializer << (soap12 ? "enc:itemType=\"" : "enc:arrayType=\"");
  writeType();
  if (soap12) {
    // SOAP 1.2: arraySize lists the dimensions separated by blanks.
    serializer.WriteLiteral("\" enc:arraySize=\"");
    writeDimensions(" ");
    // SOAP::Lite in SOAP 1.2 mode recognises an array only by an arrayType
    // in this namespace; other clients ignore the extra attribute.
    serializer.WriteLiteral("\" enc:arrayType=\"");
    writeType();
  }
  // "[n]", or "[r,c]" for two dimensions.
  serializer.WriteLiteral("[");
  writeDimensions(",");
  serializer.WriteLiteral("]\">");

  // The result is kept until the end tag is out, so the element is closed even when the elements
  // fail with -1.
  int result = WriteElements(serializer);

  serializer.WriteLiteral("</");
  if (!prefix.empty()) {
    serializer.Write(prefix);
    serializer.WriteLiteral(":");
  }
  serializer.Write(name);
  serializer.WriteLiteral(">");
  return result;
}

// The deserializer: body reading and parsing for the engine, sequential
// reading of the parameter list for wrappers, header access for handlers.
#include "engine/parse/SoapDeSerializer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/core/TransportStream.h"
#include "engine/parse/ArrayTypeText.h"
#include "engine/parse/BodyReader.h"
#include "engine/parse/SoapEventHandler.h"
#include "engine/parse/XmlReader.h"
#include "engine/soap/ArrayStorage.h"
#include "engine/soap/LexicalForm.h"
#include "engine/soap/SoapHeader.h"
#include "engine/soap/SoapMethod.h"

namespace {

// A body buffer grown beyond this is given back when the next request starts.
constexpr std::size_t kKeptBodyCapacity = 256 * 1024;

// Groups of types whose texts may stand in for one another when array elements are read.
// FAMILY_NONE is for types without a text value of their own, such as arrays, structures and
// references.
enum TypeFamily { FAMILY_NONE, FAMILY_NUMBER, FAMILY_TEXT, FAMILY_TIME, FAMILY_DURATION };

TypeFamily FamilyOf(XsdType t) {
  switch (t) {
    case XSD_INT: case XSD_FLOAT: case XSD_LONG: case XSD_SHORT: case XSD_CHAR:
    case XSD_UNSIGNEDLONG: case XSD_BOOL: case XSD_UNSIGNEDINT: case XSD_UNSIGNEDSHORT:
    case XSD_UNSIGNED_CHAR: case XSD_DOUBLE: case XSD_DECIMAL: case XSD_INTEGER:
      return FAMILY_NUMBER;
    case XSD_STRING: case XSD_HEXBINARY: case XSD_BASE64BINARY: case XSD_ANYURI:
    case XSD_QNAME: case XSD_UNNAMED:
      return FAMILY_TEXT;
    case XSD_DATETIME: case XSD_TIME: case XSD_DATE:
      return FAMILY_TIME;
    case XSD_DURATION:
      return FAMILY_DURATION;
    default:
      return FAMILY_NONE;
  }
}

// Whether elements the message declared as `declared` can be read into
// storage for `requested`. Each element is converted to the requested type,
// so storage is always written with the requested type; this only refuses
// readings that make no sense (text as numbers, numbers as dates).
bool ElementTypesAgree(XsdType declared, XsdType requested) {
  // Tested first, so a request for arrays or user types fails even when the declared type is equal
  // or unknown. XSD_LONG read as XSD_INT passes, both being numbers; XSD_STRING read as XSD_INT
  // does not.
  if (FamilyOf(requested) == FAMILY_NONE) return false;
  if (declared == XSD_UNKNOWN || declared == requested) return true;
  return FamilyOf(declared) == FamilyOf(requested);
}

// Types whose text the parameter converts to a value.
bool HasTextValue(XsdType t) { return FamilyOf(t) != FAMILY_NONE; }

// Sent as nil, or as an element without type, content or child: an empty
// value of whatever the service reads it as.
bool EmptyUntyped(const ParamEntry& e) {
  // Nil is decided before the other tests, so a nil entry counts as empty even when it has a type
  // or children.
  if (e.nil) return true;
  if (e.array || e.compound || e.children > 0 || e.param->GetType() != XSD_UNKNOWN) return false;
  return e.param->GetText().find_first_not_of(" \t\r\n") == std::string::npos;
}

// Outer whitespace is dropped, then the match is exact: " 1 " is true, while "TRUE", "yes" and
// blank text are false.
bool TextIsTrue(const VelaString& text) {
  std::size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  std::size_t e = text.find_last_not_of(" \t\r\n");
  std::string v = text.substr(b, e - b + 1);
  return v == "true" || v == "1";
}

}  // namespace

// handler_ is declared before reader_, so it exists when the reader takes its pointer and is
// destroyed after the reader. The order of the two members must stay that way.
SoapDeSerializer::SoapDeSerializer()
    : handler_(new SoapEventHandler()), reader_(new XmlReader(handler_.get())) {}

// Defaulted here because the unique_ptr members need the complete SoapEventHandler and XmlReader,
// which the header only forward-declares.
SoapDeSerializer::~SoapDeSerializer() = default;

int SoapDeSerializer::Init() {
  handler_->Reset();
  current_ = ArrayShape();
  limit_ = -1;
  stream_ = nullptr;
  inputFailed_ = false;
  error_.clear();
  version_ = 0;
  // clear() would keep the capacity, so an oversized buffer is swapped into a temporary and freed
  // with it. A capacity of up to 256 KiB stays for the next request.
  if (body_.capacity() > kKeptBodyCapacity) std::string().swap(body_);
  body_.clear();
  return 0;
}

// Resets, reads the body into body_, then parses it with reader_, which reports to handler_. A
// body that cannot be read returns before the parser runs, with version_ still 0 from Init.
int SoapDeSerializer::SetInputStream(TransportStream* stream) {
  Init();
  stream_ = stream;
  switch (ReadRequestBody(stream, kMaxBodySize, body_)) {
    case BODY_OK:
      break;
    case BODY_TOO_LARGE:
      error_ = "request body larger than " + std::to_string(kMaxBodySize) + " bytes";
      return -1;
    case BODY_NO_CALLBACK:
    case BODY_EMPTY:
      error_ = "no request body";
      return -1;
  }
  XmlReader::Result result = reader_->Parse(body_.data(), body_.size());
  // Both are taken before the Reset further down, which drops what was parsed; the failure path
  // still needs them to set version_.
  int version = handler_->Version();
  bool envelope = handler_->Envelope() != nullptr;
  if (result == XmlReader::XML_OK && envelope) {
    version_ = version;
    return 0;
  }
  // The most specific reason wins: the handler's own, then the parser's, and the general text only
  // when neither left one.
  if (!handler_->StopReason().empty()) {
    error_ = handler_->StopReason();
  } else if (!reader_->Error().empty()) {
    error_ = reader_->Error();
  } else {
    error_ = "the body is not a SOAP envelope";
  }
  // Nothing of a refused body is visible; the version still tells in which
  // form the fault is to be answered.
  handler_->Reset();
  // A version counts only if an envelope was seen; without one 0 is reported, which is kSoap11.
  version_ = envelope ? version : 0;
  return -1;
}

std::size_t SoapDeSerializer::ParserHeldBytes() const { return reader_->HeldBytes(); }

int SoapDeSerializer::ResolveReferences() {
  if (handler_->Finish() == 0) return 0;
  error_ = handler_->StopReason();
  return -1;
}

SoapMethod* SoapDeSerializer::GetMethod() { return handler_->Method(); }

SoapEnvelope* SoapDeSerializer::GetEnvelope() { return handler_->Envelope(); }

SoapHeader* SoapDeSerializer::GetRequestHeader() { return handler_->Header(); }

int SoapDeSerializer::GetVersion() { return version_; }

const std::string& SoapDeSerializer::GetError() const { return error_; }

// Walks the flat entry list without moving the parameter cursor. An entry is judged by its own
// declared type; an array is then also judged through its direct elements that have no type of
// their own.
int SoapDeSerializer::FindInvalidValue(std::string& name, XsdType& type) const {
  const ParamList& list = handler_->Params();
  // A nil value has no text to judge, an array is judged through its elements, and a reference has
  // its value elsewhere.
  auto checkable = [](const ParamEntry& e) {
    return !e.nil && !e.array && e.param->GetType() != XSD_REFERENCE;
  };
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const ParamEntry& e = list.At(i);
    if (checkable(e) && e.declared != XSD_UNKNOWN && !IsValidLexicalForm(e.declared, e.param->GetText())) {
      name = e.name;
      type = e.declared;
      return 0;
    }
    if (!e.array || FamilyOf(e.array->elementType) == FAMILY_NONE) continue;
    // Elements without a type of their own are of the array's element type.
    int index = 0;
    // Visits direct children only, since a child's end is where its next sibling starts: a child
    // at 4 with end 7 leads to 7. The max with c + 1 makes the loop advance whatever the end is.
    for (int c = static_cast<int>(i) + 1; c < e.end; c = std::max(list.At(c).end, c + 1)) {
      const ParamEntry& item = list.At(c);
      if (checkable(item) && item.declared == XSD_UNKNOWN && item.children == 0 &&
          item.param->GetType() == XSD_UNKNOWN && !IsValidLexicalForm(e.array->elementType, item.param->GetText())) {
        name = e.name + "[" + std::to_string(index) + "]";
        type = e.array->elementType;
        return 0;
      }
      // Counts unchecked elements too, so the index is the element's position in the array: a bad
      // third item of an array named codes is reported as codes[2].
      ++index;
    }
  }
  return -1;
}

// ---- the parameter cursor ----

Param* SoapDeSerializer::NextParam() {
  // The cursor stands on the entry last read and is negative before the first. The typed reads of
  // single values advance through here, so this is where running out of parameters gets recorded
  // in inputFailed_.
  ParamList& list = handler_->Params();
  int next = list.Cursor() + 1;
  // limit_ is one past the last entry of the value being read. With limit_ 7 and the cursor at 5,
  // this call returns entry 6 and the next returns null.
  if (limit_ >= 0) {
    if (next < limit_) {
      list.SetCursor(next);
      return list.At(next).param.get();
    }
    inputFailed_ = true;
    return nullptr;  // inside a value: its content is exhausted
  }
  Param* param = list.Next();
  if (param == nullptr) inputFailed_ = true;
  return param;
}

void SoapDeSerializer::SkipContent(int entry) {
  ParamList& list = handler_->Params();
  if (entry < 0 || static_cast<std::size_t>(entry) >= list.Size()) return;
  // end is one past the entry's content, so stopping at end - 1 makes the next read begin right
  // after it. The cursor moves forward only; content already passed is not reopened.
  int last = list.At(entry).end - 1;
  if (last > list.Cursor()) list.SetCursor(last);
}

int SoapDeSerializer::ReadObject(int entry, VELA_DESERIALIZE_FUNCT deserialize, void* object) {
  ParamList& list = handler_->Params();
  // The cursor goes on the value's own entry, so the first read inside the deserialize function
  // returns its first child.
  list.SetCursor(entry);
  int result = 0;
  if (deserialize != nullptr && object != nullptr) {
    // Kept in locals because objects nest: a member that is itself an object comes back through
    // here, and the outer value's bounds must hold again afterwards.
    int outerLimit = limit_, outerScope = scope_;
    limit_ = list.At(entry).end;
    scope_ = entry;
    result = deserialize(object, this);
    limit_ = outerLimit;
    scope_ = outerScope;
  }
  // Needed also when the function read only part of the value or was not called at all; otherwise
  // the caller's next read would land inside this value.
  SkipContent(entry);
  return result;
}

const VelaChar* SoapDeSerializer::GetMethodName() {
  SoapMethod* method = handler_->Method();
  return method ? method->GetLocalName().c_str() : nullptr;
}

IParam* SoapDeSerializer::GetParam() {
  // Walking past the last parameter is how callers iterate; only a request
  // with nothing to read at all counts as missing input.
  bool atStart = limit_ < 0 && handler_->Params().Cursor() < 0;
  // NextParam sets the flag at the end of the list. Putting the earlier value back leaves a normal
  // loop end unmarked but keeps a failure recorded before.
  bool failed = inputFailed_;
  IParam* param = NextParam();
  if (param == nullptr && !atStart) inputFailed_ = failed;
  return param;
}

// Places the cursor just before the named entry, so the next read returns it. When no entry
// matches, the cursor stays where it was.
int SoapDeSerializer::SeekParam(const VelaChar* name) {
  if (name == nullptr) return -1;
  ParamList& list = handler_->Params();
  std::vector<int> candidates;
  // Inside a deserialize function only the direct children of the value being read are searched,
  // so an equal name elsewhere in the request is not picked up.
  if (scope_ >= 0) {
    candidates = list.ChildrenOf(scope_);
  } else {
    // The method's parameters: the entries directly inside the method element.
    for (int i = 0; i < static_cast<int>(list.Size()); i = std::max(list.At(i).end, i + 1))
      if (list.At(i).level == 2) candidates.push_back(i);
  }
  // A match after the cursor is preferred, so repeated names are taken in turn; failing that, the
  // first match is used and the cursor goes back. With matches at 2 and 5, a cursor at 2 selects
  // 5, and a cursor at 5 selects 2.
  int found = -1;
  for (int i : candidates) {
    if (list.At(i).name != name) continue;
    if (i > list.Cursor()) {
      found = i;
      break;
    }
    if (found < 0) found = i;
  }
  if (found < 0) return -1;
  list.SetCursor(found - 1);
  return 0;
}

// Fills the storage or object attached to the parameter's holder. Parameters of other types need
// no work here and give 0; one that is not in the current request's list gives -1.
int SoapDeSerializer::Deserialize(IParam* iparam, int) {
  ParamList& list = handler_->Params();
  int index = list.IndexOf(iparam);
  if (index < 0) return -1;
  Param* param = list.At(index).param.get();
  if (param->GetType() == XSD_ARRAY) {
    ArrayHolder* holder = param->GetArrayHolder();
    if (holder == nullptr || holder->GetStorage() == nullptr) return -1;
    // ReadElements reads back through this object, so cursor and limit_ are set to confine it to
    // the array's own content.
    list.SetCursor(index);
    int outer = limit_;
    limit_ = list.At(index).end;
    int result = holder->ReadElements(this);
    limit_ = outer;
    // Detached before the result is looked at, so the holder lets go of the storage on failure
    // too.
    holder->DetachStorage();
    if (result != 0) return -1;
    SkipContent(index);
    return 0;
  }
  if (param->GetType() == USER_TYPE) {
    UserTypeHolder* holder = param->GetUserTypeHolder();
    if (holder == nullptr) return -1;
    // The object goes back to the caller either way; a deserialize function
    // that could not fill it (a member missing, say) makes this fail.
    int result = ReadObject(index, holder->deserializeFunct, holder->object);
    holder->DetachObject();
    return result == 0 ? 0 : -1;
  }
  return 0;
}

// ---- arrays ----

SoapDeSerializer::ArrayShape SoapDeSerializer::ShapeOf(int head, bool grid) const {
  // Works out the elements of an array without moving the cursor. An empty untyped entry gives one
  // dimension of 0, a value that is no array gives count 0 and no dimensions, and an inconsistent
  // array gives count -1.
  const ParamList& list = handler_->Params();
  ArrayShape shape;
  shape.head = head;
  const ParamEntry& e = list.At(head);
  std::vector<int> children = list.ChildrenOf(head);
  if (EmptyUntyped(e)) {
    shape.dims.assign(1, 0);  // read as what the service asks for: an empty array
    return shape;
  }
  long long count;
  if (e.array) {
    shape.declared = e.array->elementType;
    // An array that states its dimensions keeps them, and the count comes from them; otherwise
    // each child is an element of a single dimension.
    if (e.array->sized) {
      count = ElementCount(e.array->dims);
      shape.dims = e.array->dims;
    } else {
      count = static_cast<long long>(children.size());
      shape.dims.assign(1, static_cast<int>(count));
    }
  } else if (e.compound) {
    count = static_cast<long long>(children.size());
    shape.dims.assign(1, static_cast<int>(count));
  } else {
    return shape;  // not an array: no elements
  }
  // Declaring fewer than were sent is accepted: 2 declared with 3 children reads the first 2.
  // Declaring more is refused, so storage is not sized from a number the message does not back.
  if (count < 0 || count > static_cast<long long>(children.size())) {
    shape.count = -1;  // declares more elements than it carries
    return shape;
  }
  shape.count = static_cast<int>(count);
  shape.elements.assign(children.begin(), children.begin() + shape.count);
  if (shape.count == 0 || !grid) return shape;

  // An array of equal-length arrays of basic values reads as two dimensions.
  bool ofArrays = shape.declared == XSD_ARRAY;
  // Without a declared element type the children decide, and each one must be an array.
  if (!ofArrays && (shape.declared == XSD_UNKNOWN)) {
    ofArrays = true;
    for (int c : shape.elements)
      if (!list.At(c).array) ofArrays = false;
  }
  if (!ofArrays) return shape;
  std::vector<int> flat;
  int columns = -1;
  XsdType inner = XSD_UNKNOWN;
  // A row that does not fit in length, type or nesting makes the whole array fall back to one
  // dimension, with the rows as its elements. Passing false for grid keeps the recursion to one
  // level.
  for (int c : shape.elements) {
    ArrayShape row = ShapeOf(c, false);
    if (row.count < 0 || (columns >= 0 && row.count != columns)) return shape;
    if (row.declared == XSD_ARRAY || row.declared == USER_TYPE) return shape;
    for (int x : row.elements)
      if (list.At(x).children > 0) return shape;
    // Rows without a declared type go along with the typed ones; two different declared types are
    // not a grid.
    if (row.declared != XSD_UNKNOWN) {
      if (inner != XSD_UNKNOWN && inner != row.declared) return shape;
      inner = row.declared;
    }
    columns = row.count;
    flat.insert(flat.end(), row.elements.begin(), row.elements.end());
  }
  ArrayShape rows;
  rows.head = head;
  rows.declared = inner;
  rows.count = static_cast<int>(flat.size());
  // Two rows of three give dims {2, 3} and six elements in row order, so row 1, column 0 is at
  // index 3.
  rows.dims = {shape.count, columns};
  rows.elements = std::move(flat);
  return rows;
}

// First half of a two-call read: takes the next parameter and keeps its shape in current_, so the
// caller can provide storage before GetArray fills it. A missing parameter and an empty array both
// return 0; GetArrayDimensionCount then gives 0 for the missing one and 1 for an empty untyped
// element.
int SoapDeSerializer::GetArraySize() {
  current_ = ArrayShape();
  if (NextParam() == nullptr) return 0;
  current_ = ShapeOf(handler_->Params().Cursor());
  if (current_.count < 0) inputFailed_ = true;
  return current_.count;
}

// Has to be called before GetArray fills the caller's record, since that call clears current_.
int SoapDeSerializer::GetArrayDimensionCount() {
  return current_.head >= 0 ? static_cast<int>(current_.dims.size()) : 0;
}

int SoapDeSerializer::GetArrayDimension(int index) {
  if (current_.head < 0 || index < 0 || static_cast<std::size_t>(index) >= current_.dims.size()) return 0;
  return current_.dims[index];
}

template <typename T>
static void StoreAt(void* storage, int i, T value) {
  static_cast<T*>(storage)[i] = value;
}

int SoapDeSerializer::ReadBasicElements(XsdType type, void* storage, const ArrayShape& shape) {
  ParamList& list = handler_->Params();
  int i = 0;
  for (int index : shape.elements) {
    // With the cursor just before the element, the plain Get call below returns exactly that
    // element. limit_ is lifted meanwhile, as the shape has already chosen the entry, and is put
    // back after each one.
    list.SetCursor(index - 1);
    int outer = limit_;
    limit_ = -1;
    // Each element through the same conversion as a single value of the type.
    switch (type) {
      // The slot type must match the layout of the storage for the type, not the getter's result:
      // XSD_BOOL, XSD_LONG, XSD_INTEGER and XSD_DURATION each take an int per element.
      case XSD_INT: StoreAt<int>(storage, i, GetInt()); break;
      case XSD_BOOL: StoreAt<int>(storage, i, GetBool() ? 1 : 0); break;
      case XSD_LONG: StoreAt<int>(storage, i, static_cast<int>(GetLong())); break;
      case XSD_INTEGER: StoreAt<int>(storage, i, static_cast<int>(GetInteger())); break;
      case XSD_DURATION: StoreAt<int>(storage, i, static_cast<int>(GetDuration())); break;
      case XSD_UNSIGNEDINT: StoreAt<unsigned int>(storage, i, GetUnsignedInt()); break;
      case XSD_UNSIGNEDLONG:
        StoreAt<unsigned int>(storage, i, static_cast<unsigned int>(GetUnsignedLong()));
        break;
      case XSD_FLOAT: StoreAt<float>(storage, i, GetFloat()); break;
      case XSD_DOUBLE: StoreAt<double>(storage, i, GetDouble()); break;
      case XSD_DECIMAL: StoreAt<double>(storage, i, GetDecimal()); break;
      case XSD_SHORT: StoreAt<short>(storage, i, GetShort()); break;
      case XSD_UNSIGNEDSHORT: StoreAt<unsigned short>(storage, i, GetUnsignedShort()); break;
      case XSD_CHAR: StoreAt<char>(storage, i, GetChar()); break;
      case XSD_UNSIGNED_CHAR: StoreAt<unsigned char>(storage, i, GetUnsignedChar()); break;
      case XSD_DATETIME: StoreAt<struct tm>(storage, i, GetDateTime()); break;
      case XSD_DATE: StoreAt<struct tm>(storage, i, GetDate()); break;
      case XSD_TIME: StoreAt<struct tm>(storage, i, GetTime()); break;
      default:
        // Text types share one slot type, VelaString; other types are refused. limit_ is restored
        // here because this return skips the common restore below the switch.
        if (!IsTextType(type)) {
          limit_ = outer;
          return -1;
        }
        {
          // The text can be null, which must not be assigned to a string, so it is stored as an
          // empty one.
          const VelaChar* text = GetString();
          static_cast<VelaString*>(storage)[i] = text ? text : "";
        }
        break;
    }
    limit_ = outer;
    ++i;
  }
  return 0;
}

// Second half of the read GetArraySize began, into storage the caller provides. On failure that
// storage is deleted and the record cleared, so it must be of the kind DeleteArrayStorage releases
// for this type, and the caller must not free it again.
int SoapDeSerializer::GetArray(ArrayRecord* array, XsdType elementType) {
  if (array == nullptr) return -1;
  // Taken and cleared at once, so one GetArraySize serves one GetArray; a second call finds head
  // -1 and fails.
  ArrayShape shape = current_;
  current_ = ArrayShape();
  const ParamList& list = handler_->Params();
  // nCount arrives as the capacity and leaves as the number of elements read: room for 5 with 3
  // sent is accepted and becomes 3, room for 2 is refused.
  bool ok = shape.head >= 0 && shape.count >= 0 && array->nCount >= shape.count &&
            ElementTypesAgree(shape.declared, elementType) &&
            (shape.count == 0 || array->pElements != nullptr);
  if (ok) {
    const ParamEntry& head = list.At(shape.head);
    // A plain value has count 0 and would pass the tests above, so it is refused here; an empty
    // untyped element still reads as an empty array.
    ok = head.array || head.compound || EmptyUntyped(head);
  }
  if (ok && ReadBasicElements(elementType, array->pElements, shape) == 0) {
    array->nCount = shape.count;
    SkipContent(shape.head);
    return 0;
  }
  DeleteArrayStorage(elementType, array->pElements);
  array->pElements = nullptr;
  array->nCount = 0;
  inputFailed_ = true;
  return -1;
}

// One-call form that allocates the storage itself and hands it to the caller. An empty array also
// returns the null record, but without setting inputFailed_ as a missing or mismatched one does.
ArrayRecord SoapDeSerializer::GetArray(XsdType elementType) {
  ArrayRecord none = {nullptr, 0};
  if (NextParam() == nullptr) return none;
  int head = handler_->Params().Cursor();
  const ParamEntry& e = handler_->Params().At(head);
  if (!e.array && !e.compound) {
    inputFailed_ = true;
    return none;
  }
  ArrayShape shape = ShapeOf(head);
  // The element type matters only when there are elements, so an empty array declared with another
  // type is not an input failure.
  if (shape.count < 0 || (shape.count > 0 && !ElementTypesAgree(shape.declared, elementType))) inputFailed_ = true;
  if (shape.count <= 0 || !ElementTypesAgree(shape.declared, elementType)) return none;
  void* storage = NewArrayStorage(elementType, shape.count);
  if (storage == nullptr) return none;
  if (ReadBasicElements(elementType, storage, shape) != 0) {
    DeleteArrayStorage(elementType, storage);
    return none;
  }
  SkipContent(head);
  ArrayRecord result = {storage, shape.count};
  return result;
}

// Reads an array of objects: create makes all of them in one block, size gives the distance
// between them, and deserialize fills them one by one.
ArrayRecord SoapDeSerializer::GetArray(VELA_DESERIALIZE_FUNCT deserialize, VELA_OBJECT_NEW_FUNCT create,
                                       VELA_OBJECT_DELETE_FUNCT destroy, VELA_OBJECT_SIZEOF_FUNCT size,
                                       const VelaChar*, const VelaChar*) {
  ArrayRecord none = {nullptr, 0};
  current_ = ArrayShape();
  if (NextParam() == nullptr) return none;
  int head = handler_->Params().Cursor();
  const ParamEntry& e = handler_->Params().At(head);
  if (!e.array && !e.compound) {
    inputFailed_ = true;
    return none;
  }
  ArrayShape shape = ShapeOf(head);
  // The elements must be declared as user types or not at all; an array of basic values cannot be
  // read as objects.
  if (shape.count < 0 || (e.array && shape.declared != USER_TYPE && shape.declared != XSD_UNKNOWN)) {
    inputFailed_ = true;
    if (shape.count < 0) current_ = shape;
    return none;
  }
  // Its shape stays readable, so a caller can tell an empty array from none.
  current_ = shape;
  if (shape.count <= 0 || create == nullptr || size == nullptr) return none;
  int objectSize = size();
  if (objectSize <= 0) return none;
  void* objects = create(true, shape.count);
  if (objects == nullptr) return none;
  // Object i starts at i * objectSize, so with 24-byte objects the third is at byte 48. The index
  // is widened before multiplying, so the offset is not computed in int.
  for (int i = 0; i < shape.count; ++i)
    ReadObject(shape.elements[i], deserialize, static_cast<char*>(objects) + static_cast<std::size_t>(i) * objectSize);
  SkipContent(head);
  ArrayRecord result = {objects, shape.count};
  // Element results are not judged (as for GetObject), so no path here
  // needs the delete function.
  (void)destroy;
  return result;
}

// Null has different meanings: a missing parameter or one that is no structure sets inputFailed_,
// a nil one does not. What deserialize returned is dropped, so the object comes back even if only
// partly filled.
void* SoapDeSerializer::GetObject(VELA_DESERIALIZE_FUNCT deserialize, VELA_OBJECT_NEW_FUNCT create,
                                  VELA_OBJECT_DELETE_FUNCT, const VelaChar*, const VelaChar*) {
  Param* param = NextParam();
  if (param == nullptr || param->GetType() != USER_TYPE || create == nullptr) {
    inputFailed_ = true;
    return nullptr;
  }
  int index = handler_->Params().Cursor();
  if (handler_->Params().At(index).nil) return nullptr;
  void* object = create(false, 0);
  if (object == nullptr) return nullptr;
  ReadObject(index, deserialize, object);
  return object;
}

// ---- single values ----

// Reads the next parameter as `target`. A parameter that arrived without a
// type converts its text on first read; one typed otherwise is converted
// from its text as well, so an xsd:float read with GetDecimal is still the
// number sent. Arrays, structures and references read as zero.
template <typename R, typename Getter>
R SoapDeSerializer::ReadValue(XsdType target, Getter get) {
  Param* param = NextParam();
  if (param == nullptr) return R();
  XsdType type = param->GetType();
  if (type == target || type == XSD_UNKNOWN) return get(*param);
  // A boolean may be sent as the word true, which is no number text, so its value is used instead:
  // true reads as 1. The constexpr test keeps the cast out of the struct tm reads, where it would
  // not compile.
  if constexpr (std::is_arithmetic<R>::value) {
    if (type == XSD_BOOL) return static_cast<R>(param->GetBool() ? 1 : 0);
  }
  if (!HasTextValue(type)) {
    inputFailed_ = true;
    return R();
  }
  // Converting in a local copy leaves the stored parameter with its own type and text. The getter
  // has to return by value, since the copy is gone once this returns.
  Param converted;
  converted.SetType(target);
  converted.SetValueText(param->GetText().c_str());
  return get(converted);
}

// In each of these reads the type and the getter must belong together: the type sets up the
// converted copy, and the getter then reads it.
int SoapDeSerializer::GetInt() { return ReadValue<int>(XSD_INT, [](Param& p) { return p.GetInt(); }); }
unsigned int SoapDeSerializer::GetUnsignedInt() {
  return ReadValue<unsigned int>(XSD_UNSIGNEDINT, [](Param& p) { return p.GetUnsignedInt(); });
}
short SoapDeSerializer::GetShort() { return ReadValue<short>(XSD_SHORT, [](Param& p) { return p.GetShort(); }); }
unsigned short SoapDeSerializer::GetUnsignedShort() {
  return ReadValue<unsigned short>(XSD_UNSIGNEDSHORT, [](Param& p) { return p.GetUnsignedShort(); });
}
char SoapDeSerializer::GetChar() { return ReadValue<char>(XSD_CHAR, [](Param& p) { return p.GetChar(); }); }
unsigned char SoapDeSerializer::GetUnsignedChar() {
  return ReadValue<unsigned char>(XSD_UNSIGNED_CHAR, [](Param& p) { return p.GetUnsignedChar(); });
}
long SoapDeSerializer::GetLong() { return ReadValue<long>(XSD_LONG, [](Param& p) { return p.GetLong(); }); }
long SoapDeSerializer::GetInteger() { return ReadValue<long>(XSD_INTEGER, [](Param& p) { return p.GetInteger(); }); }
unsigned long SoapDeSerializer::GetUnsignedLong() {
  return ReadValue<unsigned long>(XSD_UNSIGNEDLONG, [](Param& p) { return p.GetUnsignedLong(); });
}
float SoapDeSerializer::GetFloat() { return ReadValue<float>(XSD_FLOAT, [](Param& p) { return p.GetFloat(); }); }
double SoapDeSerializer::GetDouble() { return ReadValue<double>(XSD_DOUBLE, [](Param& p) { return p.GetDouble(); }); }
double SoapDeSerializer::GetDecimal() { return ReadValue<double>(XSD_DECIMAL, [](Param& p) { return p.GetDecimal(); }); }
long SoapDeSerializer::GetDuration() { return ReadValue<long>(XSD_DURATION, [](Param& p) { return p.GetDuration(); }); }

// A missing or unusable parameter gives a struct tm with all fields zero, which is not a calendar
// date.
struct tm SoapDeSerializer::GetDateTime() {
  return ReadValue<struct tm>(XSD_DATETIME, [](Param& p) { return p.GetDateTime(); });
}
struct tm SoapDeSerializer::GetDate() {
  return ReadValue<struct tm>(XSD_DATE, [](Param& p) { return p.GetDate(); });
}
struct tm SoapDeSerializer::GetTime() {
  return ReadValue<struct tm>(XSD_TIME, [](Param& p) { return p.GetTime(); });
}

// The text reads bypass ReadValue because they return a pointer, and one taken from its local copy
// could dangle. A missing parameter gives null.
const VelaChar* SoapDeSerializer::GetString() {
  Param* p = NextParam();
  return p ? p->GetString() : nullptr;
}
const VelaChar* SoapDeSerializer::GetAnyURI() {
  Param* p = NextParam();
  return p ? p->GetAnyURI() : nullptr;
}
const VelaChar* SoapDeSerializer::GetQName() {
  Param* p = NextParam();
  return p ? p->GetQName() : nullptr;
}
const VelaChar* SoapDeSerializer::GetHexBinary() {
  Param* p = NextParam();
  return p ? p->GetHexBinary() : nullptr;
}
const VelaChar* SoapDeSerializer::GetBase64Binary() {
  Param* p = NextParam();
  return p ? p->GetBase64Binary() : nullptr;
}

bool SoapDeSerializer::GetBool() {
  Param* p = NextParam();
  if (p == nullptr) return false;
  XsdType type = p->GetType();
  if (type == XSD_BOOL || type == XSD_UNKNOWN) return p->GetBool();
  if (!HasTextValue(type)) return false;
  // A value sent as another type counts by its text, so an xsd:int of 1 is true and one of 2 is
  // false.
  return TextIsTrue(p->GetText());
}

// ---- header ----

ISoapHeader* SoapDeSerializer::GetHeader() { return handler_->Header(); }

// Returns the first block that matches; a null uri accepts the local name in whatever namespace it
// comes.
IHeaderBlock* SoapDeSerializer::GetHeaderBlock(const VelaChar* localName, const VelaChar* uri) {
  SoapHeader* header = handler_->Header();
  if (header == nullptr || localName == nullptr) return nullptr;
  int n = header->GetHeaderBlockCount();
  for (int i = 0; i < n; ++i) {
    IHeaderBlock* block = header->GetHeaderBlock(i);
    if (block == nullptr || std::strcmp(block->getLocalName(), localName) != 0) continue;
    // On a namespace mismatch the loop goes on, so a later block with the same local name and the
    // right namespace is still found.
    if (uri == nullptr || std::strcmp(block->getUri(), uri) == 0) return block;
  }
  return nullptr;
}

// Element text of one typed value.
#include "engine/soap/BasicTypeWriter.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "engine/soap/FloatText.h"
#include "engine/soap/TextEscape.h"
#include "engine/soap/TypeNameOf.h"

// Formats one typed value and wraps it in an element with its type attribute. The typed
// WriteElement forms get a text from ValueText, which lies in number_ or the codec, and ElementOf
// copies it into element_. Strings skip that step and are escaped straight into element_. The
// buffers are reused, so a result must be used or copied before the next call.
BasicTypeWriter::BasicTypeWriter() { number_[0] = '\0'; }

namespace {

// <name xsi:type="xsd:type">, the value as appendValue writes it, </name>.
template <typename AppendValue>
const VelaChar* BuildElement(VelaString& element, const VelaChar* name, XsdType type, AppendValue appendValue) {
  // Written for every element of every answer: the name is measured once
  // and the fixed parts are appended with their known lengths.
  static constexpr char kTypeOpen[] = " xsi:type=\"xsd:";
  if (!name) name = "";
  const size_t nameLength = std::strlen(name);
  // Clearing keeps the capacity, so later elements of similar size need no new allocation.
  element.clear();
  element += '<';
  element.append(name, nameLength);
  element.append(kTypeOpen, sizeof kTypeOpen - 1);
  element += TypeNameOf(type);
  element.append("\">", 2);
  appendValue(element);
  element.append("</", 2);
  element.append(name, nameLength);
  element += '>';
  return element.c_str();
}

}  // namespace

// to_chars writes no terminator, so one byte is held back for it. The longest value,
// -9223372036854775808, takes 20 characters, so the 31 offered always suffice and the error code
// needs no check.
const VelaChar* BasicTypeWriter::Signed(long long value) {
  *std::to_chars(number_, number_ + sizeof number_ - 1, value).ptr = '\0';
  return number_;
}

const VelaChar* BasicTypeWriter::Unsigned(unsigned long long value) {
  *std::to_chars(number_, number_ + sizeof number_ - 1, value).ptr = '\0';
  return number_;
}

const VelaChar* BasicTypeWriter::ValueText(int value, XsdType) { return Signed(value); }
const VelaChar* BasicTypeWriter::ValueText(unsigned int value, XsdType) { return Unsigned(value); }
// unsignedLong is a 32-bit value.
const VelaChar* BasicTypeWriter::ValueText(unsigned long value, XsdType) {
  // Where unsigned long has 64 bits the upper half is dropped: 4294967297 is written as 1.
  return Unsigned(static_cast<uint32_t>(value));
}
const VelaChar* BasicTypeWriter::ValueText(char value, XsdType) {
  // A char is written as a number, so 'A' gives 65. The cast fixes the sign where plain char is
  // unsigned: byte 0xFF gives -1 on every platform.
  return Signed(static_cast<signed char>(value));
}
const VelaChar* BasicTypeWriter::ValueText(unsigned char value, XsdType) { return Unsigned(value); }
const VelaChar* BasicTypeWriter::ValueText(short value, XsdType) { return Signed(value); }
const VelaChar* BasicTypeWriter::ValueText(unsigned short value, XsdType) { return Unsigned(value); }

const VelaChar* BasicTypeWriter::ValueText(long value, XsdType type) {
  // The type decides the form: 90061 becomes P0Y0M1DT1H1M1S as a duration and 90061 otherwise.
  if (type == XSD_DURATION) return codec_.FormatDuration(value).c_str();
  return Signed(static_cast<int32_t>(value));
}

const VelaChar* BasicTypeWriter::ValueText(float value, XsdType) {
  FormatFloatText(value, number_, sizeof number_);
  return number_;
}

const VelaChar* BasicTypeWriter::ValueText(double value, XsdType) {
  FormatDoubleText(value, number_, sizeof number_);
  return number_;
}

const VelaChar* BasicTypeWriter::ValueText(const struct tm& value, XsdType type) {
  const VelaString& text = codec_.FormatTime(value, type);
  // Null tells the caller to write no element. An empty text, which the codec gives for a type it
  // has no format for, is not null and still yields an element with an empty value.
  return text.size() >= 32 ? nullptr : text.c_str();
}

const VelaChar* BasicTypeWriter::ElementOf(const VelaChar* name, const VelaChar* valueText, XsdType type) {
  // valueText must not be null or point into element_, which BuildElement clears before appending
  // the value.
  return BuildElement(element_, name, type, [valueText](VelaString& element) { element += valueText; });
}

// Serves the types whose ValueText never returns null; struct tm needs a null check and strings
// need escaping, so those two have their own bodies below.
#define VELA_WRITE_ELEMENT(ValueType)                                                                    \
  const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, ValueType value, XsdType type) { \
    return ElementOf(name, ValueText(value, type), type);                                              \
  }

VELA_WRITE_ELEMENT(int)
VELA_WRITE_ELEMENT(unsigned int)
VELA_WRITE_ELEMENT(unsigned long)
VELA_WRITE_ELEMENT(char)
VELA_WRITE_ELEMENT(unsigned char)
VELA_WRITE_ELEMENT(short)
VELA_WRITE_ELEMENT(unsigned short)
VELA_WRITE_ELEMENT(long)
VELA_WRITE_ELEMENT(float)
VELA_WRITE_ELEMENT(double)

#undef VELA_WRITE_ELEMENT

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, const VelaChar* value, XsdType type) {
  return BuildElement(element_, name, type, [value](VelaString& element) { AppendEscaped(element, value); });
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, const struct tm& value, XsdType type) {
  const VelaChar* text = ValueText(value, type);
  if (text == nullptr) {
    // Without the clear, the caller would get the previous element again.
    element_.clear();
    return element_.c_str();
  }
  return ElementOf(name, text, type);
}

void BasicTypeWriter::Trim(size_t keep) {
  // clear() would keep the capacity; swapping with a temporary releases it. The element text is
  // lost too, so pointers returned earlier end here.
  if (element_.capacity() > keep) VelaString().swap(element_);
}

void BasicTypeWriter::AppendEscaped(VelaString& out, const VelaChar* value) {
  if (!value) return;
  const char* p = value;
  for (;;) {
    // Copies whole runs of plain characters and stops at a special one or the terminator. For
    // "a&b" it appends "a", then the replacement for the ampersand, then "b", and returns at the
    // terminator.
    const char* run = kTextEscape.SkipPlain(p);
    out.append(p, static_cast<size_t>(run - p));
    if (*run == '\0') return;
    size_t length;
    const char* replacement = TextEscape::Replacement(*run, &length);
    out.append(replacement, length);
    p = run + 1;
  }
}

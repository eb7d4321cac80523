// Element text of one typed value.
#include "engine/soap/BasicTypeWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/soap/FloatText.h"
#include "engine/soap/TypeNameOf.h"

BasicTypeWriter::BasicTypeWriter() { number_[0] = '\0'; }

namespace {

// <name xsi:type="xsd:type">, the value as appendValue writes it, </name>.
template <typename AppendValue>
const VelaChar* BuildElement(VelaString& element, const VelaChar* name, XsdType type, AppendValue appendValue) {
  if (!name) name = "";
  element.clear();
  element += '<';
  element += name;
  element += " xsi:type=\"xsd:";
  element += TypeNameOf(type);
  element += "\">";
  appendValue(element);
  element += "</";
  element += name;
  element += '>';
  return element.c_str();
}

}  // namespace

const VelaChar* BasicTypeWriter::Build(const VelaChar* name, const VelaChar* valueText, XsdType type) {
  return BuildElement(element_, name, type, [valueText](VelaString& element) { element += valueText; });
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, int value, XsdType type) {
  std::snprintf(number_, sizeof number_, "%d", value);
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, unsigned int value, XsdType type) {
  std::snprintf(number_, sizeof number_, "%u", value);
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, unsigned long value, XsdType type) {
  std::snprintf(number_, sizeof number_, "%u", static_cast<uint32_t>(value));
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, char value, XsdType type) {
  std::snprintf(number_, sizeof number_, "%d", static_cast<int>(static_cast<signed char>(value)));
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, unsigned char value, XsdType type) {
  std::snprintf(number_, sizeof number_, "%u", static_cast<unsigned>(value));
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, short value, XsdType type) {
  std::snprintf(number_, sizeof number_, "%d", static_cast<int>(value));
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, unsigned short value, XsdType type) {
  std::snprintf(number_, sizeof number_, "%u", static_cast<unsigned>(value));
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, long value, XsdType type) {
  if (type == XSD_DURATION) return Build(name, codec_.FormatDuration(value).c_str(), type);
  std::snprintf(number_, sizeof number_, "%d", static_cast<int32_t>(value));
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, float value, XsdType type) {
  FormatFloatText(value, number_, sizeof number_);
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, double value, XsdType type) {
  FormatDoubleText(value, number_, sizeof number_);
  return Build(name, number_, type);
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, const VelaChar* value, XsdType type) {
  return BuildElement(element_, name, type, [value](VelaString& element) { AppendEscaped(element, value); });
}

const VelaChar* BasicTypeWriter::WriteElement(const VelaChar* name, const struct tm& value, XsdType type) {
  const VelaString& text = codec_.FormatTime(value, type);
  if (text.size() >= 32) {
    element_.clear();
    return element_.c_str();
  }
  return Build(name, text.c_str(), type);
}

void BasicTypeWriter::Trim(size_t keep) {
  if (element_.capacity() > keep) VelaString().swap(element_);
}

void BasicTypeWriter::AppendEscaped(VelaString& out, const VelaChar* value) {
  if (!value) return;
  // A carriage return written raw would reach the client as a line feed;
  // other control characters no XML 1.0 reader accepts in any form, so one
  // that got this far (the serializer refuses them where it can) becomes
  // U+FFFD rather than an answer the client must reject.
  static const char kSpecial[] =
      "<>&\"'\r\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f"
      "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f";
  const char* p = value;
  for (;;) {
    const size_t run = std::strcspn(p, kSpecial);
    out.append(p, run);
    p += run;
    switch (*p) {
      case '\0': return;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\r': out += "&#xD;"; break;
      default: out += "\xEF\xBF\xBD"; break;
    }
    ++p;
  }
}

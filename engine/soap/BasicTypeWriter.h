// Builds the element text of one typed value:
//   <name xsi:type="xsd:«type»">«value»</name>
// Text values are escaped; numbers are formatted without heap allocation.
// The value texts alone serve the serializer, which writes elements
// straight into its output.
#ifndef VELA_SOAP_BASICTYPEWRITER_H
#define VELA_SOAP_BASICTYPEWRITER_H

#include <ctime>

#include <vela/common/GDefine.h>
#include <vela/common/XsdType.h>

#include "engine/soap/DateTimeCodec.h"

class BasicTypeWriter {
public:
  BasicTypeWriter();

  // Each returns the element text, valid until the next call on this writer.
  const VelaChar* WriteElement(const VelaChar* name, int value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, unsigned int value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, unsigned long value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, char value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, unsigned char value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, short value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, unsigned short value, XsdType type);
  // A duration when type is XSD_DURATION, otherwise a 32-bit number.
  const VelaChar* WriteElement(const VelaChar* name, long value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, float value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, double value, XsdType type);
  const VelaChar* WriteElement(const VelaChar* name, const VelaChar* value, XsdType type);
  // Empty text (no element) when the formatted time is 32 characters or more.
  const VelaChar* WriteElement(const VelaChar* name, const struct tm& value, XsdType type);

  // The element of a value text taken as it stands (not escaped).
  const VelaChar* ElementOf(const VelaChar* name, const VelaChar* valueText, XsdType type);

  // The value text WriteElement puts between the tags, valid until the next
  // call on this writer; for a time, null when WriteElement writes no
  // element.
  const VelaChar* ValueText(int value, XsdType type);
  const VelaChar* ValueText(unsigned int value, XsdType type);
  const VelaChar* ValueText(unsigned long value, XsdType type);
  const VelaChar* ValueText(char value, XsdType type);
  const VelaChar* ValueText(unsigned char value, XsdType type);
  const VelaChar* ValueText(short value, XsdType type);
  const VelaChar* ValueText(unsigned short value, XsdType type);
  const VelaChar* ValueText(long value, XsdType type);
  const VelaChar* ValueText(float value, XsdType type);
  const VelaChar* ValueText(double value, XsdType type);
  const VelaChar* ValueText(const struct tm& value, XsdType type);

  // Gives back the memory of an element text larger than `keep` bytes (a
  // pooled writer would otherwise hold on to its largest text for good).
  void Trim(size_t keep);

  // Appends value to out with < > & " ' replaced by entity references.
  static void AppendEscaped(VelaString& out, const VelaChar* value);

private:
  const VelaChar* Signed(long long value);
  const VelaChar* Unsigned(unsigned long long value);

  VelaString element_;
  char number_[32];
  DateTimeCodec codec_;
};

#endif

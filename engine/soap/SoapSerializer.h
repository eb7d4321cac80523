// The output side of the engine: builds the response model through its two
// faces (wrappers, handlers) and writes the envelope to the transport through
// a fixed 8192-byte buffer. Pooled: Reset clears everything of a response.
#ifndef VELA_SOAP_SOAPSERIALIZER_H
#define VELA_SOAP_SOAPSERIALIZER_H

#include <cstring>
#include <memory>
#include <vector>

#include <vela/common/IHandlerSoapSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>

#include "engine/core/TransportStream.h"
#include "engine/soap/BasicTypeWriter.h"
#include "engine/soap/Param.h"
#include "engine/soap/SoapEnvelope.h"
#include "engine/soap/SoapFault.h"

class SoapSerializer : public IWrapperSoapSerializer, public IHandlerSoapSerializer {
public:
  enum { kBufferSize = 8192 };

  SoapSerializer();
  ~SoapSerializer() override;
  SoapSerializer(const SoapSerializer&) = delete;
  SoapSerializer& operator=(const SoapSerializer&) = delete;

  using IWrapperSoapSerializer::AddOutputParam;
  using IWrapperSoapSerializer::createSoapMethod;
  using IWrapperSoapSerializer::operator<<;
  using IWrapperSoapSerializer::SerializeBasicType;

  int AddOutputParam(const VelaChar* name, void* pObject, VELA_SERIALIZE_FUNCT pSZFunct,
                     VELA_OBJECT_DELETE_FUNCT pDelFunct) override;
  int AddOutputParam(const VelaChar* name, const ArrayRecord* pArray, XsdType elementType) override;
  int AddOutputParam(const VelaChar* name, const ArrayRecord* pArray, VELA_SERIALIZE_FUNCT pSZFunct,
                     VELA_OBJECT_DELETE_FUNCT pDelFunct, VELA_OBJECT_SIZEOF_FUNCT pSizeFunct,
                     const VelaChar* typeName, const VelaChar* typeUri) override;
  int AddOutputParam(const VelaChar* name, const VelaString& value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, const VelaChar* value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, struct tm value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, double value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, float value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, unsigned char value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, char value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, unsigned long value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, long value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, unsigned short value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, short value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, unsigned int value, XsdType type) override;
  int AddOutputParam(const VelaChar* name, int value, XsdType type) override;
  int createSoapMethod(const VelaChar* localName, const VelaChar* prefix, const VelaChar* uri) override;
  IWrapperSoapSerializer& operator<<(const VelaChar* text) override;
  const VelaChar* getNewNamespacePrefix() override;
  int SerializeArrayValue(const ArrayRecord* pArray, XsdType elementType, const VelaChar* name) override;
  int SerializeArrayValue(const ArrayRecord* pArray, VELA_SERIALIZE_FUNCT pSZFunct,
                          VELA_OBJECT_DELETE_FUNCT pDelFunct, VELA_OBJECT_SIZEOF_FUNCT pSizeFunct,
                          const VelaChar* typeName, const VelaChar* typeUri, const VelaChar* name) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, double value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, float value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, unsigned long value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, long value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, unsigned char value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, char value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, unsigned short value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, short value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, unsigned int value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, int value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, struct tm value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, VelaString value, XsdType type) override;
  const VelaChar* SerializeBasicType(const VelaChar* name, const VelaChar* value, XsdType type) override;
  IParam* GetLastOutputParam() override;
  ISoapMethod* GetSoapMethod() override;
  int AddOutputArrayParam(const VelaChar* name, const ArrayRecord* pArray, XsdType elementType,
                          const int* dimensions, int dimensionCount) override;
  int SetServiceFault(bool sender, const VelaChar* reason) override;

  IHeaderBlock* AddHeaderBlock() override;

  // Engine side.
  // Drops the response model and everything in it, starts an empty envelope
  // and body, restarts the prefixes at ns1, empties the output buffer and
  // forgets the stream; the SOAP version goes back to 1.1.
  int Reset();
  // 0 = SOAP 1.1, 1 = SOAP 1.2 (other values are taken as 0). Sets the
  // envelope's standard namespace declarations for that version.
  int UseSoapVersion(int version);
  int GetSoapVersion() const { return version_; }
  // The body owns the fault from then on. -1 without envelope or body.
  int SetFault(SoapFault* fault);
  // The fault the service asked for (SetServiceFault), handed to the
  // caller, or null.
  SoapFault* TakeServiceFault() { return serviceFault_.release(); }
  // True when the response body will be a fault (no method element set):
  // the transport answers such a response with status 500.
  bool IsFault() const;
  // "text/xml; charset=utf-8" (SOAP 1.1) or
  // "application/soap+xml; charset=utf-8" (SOAP 1.2).
  const VelaChar* GetContentType() const;
  // XML declaration, envelope, final flush through the stream's sendText.
  // Returns 0, or -1 when an element could not be written (the output is cut
  // there). The stream is used only during the call.
  int WriteResponse(TransportStream* stream);

  SoapEnvelope* GetEnvelope() const { return envelope_.get(); }
  // The element builder of SerializeBasicType.
  BasicTypeWriter& Writer() { return writer_; }

  // Output as operator<< gives it, for text whose length is known; text[n]
  // must be the text's terminating NUL. Text that does not fit flushes the
  // buffer first, text as long as the buffer goes out whole.
  void Write(const VelaChar* text, size_t n) {
    if (n < static_cast<size_t>(kBufferSize - fill_)) {
      std::memcpy(buffer_ + fill_, text, n);
      fill_ += static_cast<int>(n);
      return;
    }
    WriteLong(text, n);
  }
  void Write(const VelaString& text) { Write(text.c_str(), text.size()); }
  template <size_t N>
  void WriteLiteral(const char (&text)[N]) {
    Write(text, N - 1);
  }

  // The element SerializeBasicType gives for the value, written straight
  // into the output (text values escaped); the pieces that reach the stream
  // are the same.
  template <typename T>
  void WriteElement(const VelaString& name, T value, XsdType type) {
    const VelaChar* text = writer_.ValueText(value, type);
    if (text != nullptr) WriteElementText(name.data(), name.size(), type, text, false);
  }
  void WriteElement(const VelaString& name, const VelaChar* value, XsdType type) {
    WriteElementText(name.data(), name.size(), type, value ? value : "", true);
  }
  // The same for a run of elements of one name and type (an array's): Tags
  // builds their tags once, WriteTagged writes one element with them. The
  // tags stay valid until the next Tags.
  struct ElementTags {
    const VelaChar* name;
    XsdType type;
    VelaString open;   // <name xsi:type="xsd:«type»">
    VelaString close;  // </name>
  };
  const ElementTags& Tags(const VelaString& name, XsdType type);
  void WriteTagged(const ElementTags& tags, const VelaChar* text, bool escape) {
    const int start = fill_;
    if (Put(tags.open.data(), tags.open.size()) && (escape ? PutEscaped(text) : Put(text, std::strlen(text))) &&
        Put(tags.close.data(), tags.close.size())) {
      return;
    }
    fill_ = start;
    WriteBuilt(tags.name, tags.type, text, escape);
  }
  // The same for a text value whose length bounds its escaped form: copied
  // and escaped in one pass when even the longest form fits.
  void WriteTagged(const ElementTags& tags, const VelaString& text) {
    if (tags.open.size() + 6 * text.size() + tags.close.size() < static_cast<size_t>(kBufferSize - fill_)) {
      fill_ += static_cast<int>(CopyTagged(tags, text.c_str(), buffer_ + fill_));
      return;
    }
    WriteTagged(tags, text.c_str(), true);
  }

private:
  // A cleared parameter appended to the method (or, without a method yet,
  // kept aside until the next Reset: never written, freed like the others).
  Param* NextParam();
  // Names the parameter just filled and remembers it as the last one.
  int Named(Param* param, const VelaChar* name);
  // A holder for the record's elements, one dimension of nCount, items
  // named "item". The storage is the caller's until the holder is destroyed.
  static std::unique_ptr<ArrayHolder> MakeArrayHolder(const ArrayRecord* pArray, XsdType elementType,
                                                      VELA_SERIALIZE_FUNCT pSZFunct,
                                                      VELA_OBJECT_DELETE_FUNCT pDelFunct,
                                                      VELA_OBJECT_SIZEOF_FUNCT pSizeFunct,
                                                      const VelaChar* typeName, const VelaChar* typeUri);
  void Flush();
  void Send(const VelaChar* text);
  void WriteLong(const VelaChar* text, size_t n);
  void WriteElementText(const VelaChar* name, size_t nameLength, XsdType type, const VelaChar* text, bool escape);
  // The element built apart and written as one text.
  void WriteBuilt(const VelaChar* name, XsdType type, const VelaChar* text, bool escape);
  // Appends to the buffer only while it leaves room for the terminating
  // NUL; false when the bytes do not fit.
  bool Put(const VelaChar* bytes, size_t n) {
    if (n >= static_cast<size_t>(kBufferSize - fill_)) return false;
    std::memcpy(buffer_ + fill_, bytes, n);
    fill_ += static_cast<int>(n);
    return true;
  }
  bool PutEscaped(const VelaChar* text);
  // Writes open tag, escaped text and close tag at out, unchecked; the bytes written.
  static size_t CopyTagged(const ElementTags& tags, const VelaChar* text, char* out);

  int prefixCount_;
  char prefix_[64];
  std::unique_ptr<SoapEnvelope> envelope_;
  std::unique_ptr<SoapFault> serviceFault_;
  int version_;
  char buffer_[kBufferSize];
  int fill_;
  BasicTypeWriter writer_;
  ElementTags tags_;
  TransportStream* stream_;
  Param* lastParam_;
  std::vector<std::unique_ptr<Param>> discarded_;
  std::unique_ptr<Param> sink_;
};

#endif

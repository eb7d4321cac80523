// Reads one request: takes the body from the transport, parses it and hands
// the method name and parameters to the wrapper and the header to handlers.
// Pooled and reused: Init() forgets everything of the previous request.
#ifndef VELA_PARSE_SOAPDESERIALIZER_H
#define VELA_PARSE_SOAPDESERIALIZER_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <vela/common/IHandlerSoapDeSerializer.h>
#include <vela/common/IWrapperSoapDeSerializer.h>

struct TransportStream;
class SoapMethod;
class SoapEnvelope;
class SoapHeader;
class SoapEventHandler;
class XmlReader;
class Param;

class SoapDeSerializer final : public IWrapperSoapDeSerializer, public IHandlerSoapDeSerializer {
 public:
  // Largest request body read; a longer one is refused unparsed.
  static constexpr std::size_t kMaxBodySize = 4u * 1024u * 1024u;
  // SOAP version codes GetVersion reports.
  enum { kSoap11 = 0, kSoap12 = 1, kSoapUnknown = 2 };

  // Xerces must be initialized (XMLPlatformUtils::Initialize) before construction.
  SoapDeSerializer();
  ~SoapDeSerializer();
  SoapDeSerializer(const SoapDeSerializer&) = delete;
  SoapDeSerializer& operator=(const SoapDeSerializer&) = delete;

  // ---- engine side ----

  // Prepares for the next request; returns 0.
  int Init();
  // Reads the whole body (readBody until it delivers length 0) and parses
  // it. 0 when it holds a well-formed SOAP envelope; -1 when there is no
  // body, it exceeds kMaxBodySize, it has a document type declaration, it is
  // not well-formed, its root element is not an Envelope, or it exceeds the
  // parser's bounds (nesting, parameters, namespace declarations). After -1
  // nothing of the body is visible, but GetVersion still tells its version.
  int SetInputStream(TransportStream* stream);
  // The request's method element, or null.
  SoapMethod* GetMethod();
  // The request's envelope, or null.
  SoapEnvelope* GetEnvelope();
  // The request's header, or null.
  SoapHeader* GetRequestHeader();
  // kSoap11, kSoap12, or kSoapUnknown for an envelope in another namespace.
  int GetVersion();
  // Why the last SetInputStream failed ("" after success), for diagnostics.
  const std::string& GetError() const;
  // Resolves href/ref references, bounded by a small multiple of the body's
  // size; -1 (GetError tells why) when the references would exceed it. Call
  // once the request is admitted: resolution is the costly part of reading a
  // hostile body. Readers that skip it get the references resolved on first use.
  int ResolveReferences();
  // True once a read found a parameter missing or unusable as asked: the
  // request, not the service, is at fault when the service then fails.
  bool InputFailed() const { return inputFailed_; }
  // Bytes the XML parser keeps between requests (tables and recycled blocks).
  std::size_t ParserHeldBytes() const;
  // Finds the first value whose text is not a valid form of the basic type
  // it was declared as (its own xsi:type, or its array's element type), in
  // document order. -1 when there is none; 0 with `name` set to the element's
  // name (an array element as name[index] of its array) and `type` to the
  // declared type.
  int FindInvalidValue(std::string& name, XsdType& type) const;

  // ---- IWrapperSoapDeSerializer ----
  const VelaChar* GetMethodName() override;
  IParam* GetParam() override;
  int Deserialize(IParam* param, int reserved) override;
  int GetArray(ArrayRecord* array, XsdType elementType) override;
  ArrayRecord GetArray(XsdType elementType) override;
  ArrayRecord GetArray(VELA_DESERIALIZE_FUNCT deserialize, VELA_OBJECT_NEW_FUNCT create,
                       VELA_OBJECT_DELETE_FUNCT destroy, VELA_OBJECT_SIZEOF_FUNCT size,
                       const VelaChar* typeName, const VelaChar* uri) override;
  int GetArraySize() override;
  void* GetObject(VELA_DESERIALIZE_FUNCT deserialize, VELA_OBJECT_NEW_FUNCT create,
                  VELA_OBJECT_DELETE_FUNCT destroy, const VelaChar* typeName,
                  const VelaChar* uri) override;
  int GetInt() override;
  unsigned int GetUnsignedInt() override;
  short GetShort() override;
  unsigned short GetUnsignedShort() override;
  char GetChar() override;
  unsigned char GetUnsignedChar() override;
  long GetLong() override;
  long GetInteger() override;
  unsigned long GetUnsignedLong() override;
  float GetFloat() override;
  double GetDouble() override;
  double GetDecimal() override;
  const VelaChar* GetString() override;
  const VelaChar* GetAnyURI() override;
  const VelaChar* GetQName() override;
  const VelaChar* GetHexBinary() override;
  const VelaChar* GetBase64Binary() override;
  struct tm GetDateTime() override;
  struct tm GetDate() override;
  struct tm GetTime() override;
  long GetDuration() override;
  bool GetBool() override;
  int GetArrayDimensionCount() override;
  int GetArrayDimension(int index) override;
  int SeekParam(const VelaChar* name) override;

  // ---- IHandlerSoapDeSerializer ----
  ISoapHeader* GetHeader() override;
  IHeaderBlock* GetHeaderBlock(const VelaChar* localName, const VelaChar* uri) override;

 private:
  // What GetArraySize found out about an array parameter.
  struct ArrayShape {
    int head = -1;               // its entry
    int count = 0;               // element count; -1 when the message is inconsistent
    XsdType declared = XSD_UNKNOWN;  // the declared element type
    std::vector<int> dims;       // the shape reported to the caller
    std::vector<int> elements;   // entries of the elements, in order
  };

  Param* NextParam();
  // `grid`: also look for an array of equal-length arrays (one level only).
  ArrayShape ShapeOf(int head, bool grid = true) const;
  int ReadBasicElements(XsdType elementType, void* storage, const ArrayShape& shape);
  // What the deserialize function returned (0 without one).
  int ReadObject(int entry, VELA_DESERIALIZE_FUNCT deserialize, void* object);
  // Moves the cursor to the last entry inside `entry`, past its content.
  void SkipContent(int entry);
  template <typename R, typename Getter>
  R ReadValue(XsdType target, Getter get);

  std::unique_ptr<SoapEventHandler> handler_;
  std::unique_ptr<XmlReader> reader_;
  std::string body_;
  std::string error_;
  int version_ = 0;
  TransportStream* stream_ = nullptr;
  bool inputFailed_ = false;
  ArrayShape current_;  // the array GetArraySize took; head -1 for none
  // While a user type's deserialize function runs, reads stop at the end of
  // that value's content instead of running into the parameters after it.
  int limit_ = -1;
  int scope_ = -1;  // the value whose deserialize function runs, -1 for none
};

#endif

// Requests per second of one reused deserializer: each iteration is what the
// engine and a wrapper do for one request (Init, SetInputStream, then the
// wrapper's reads), and the heap allocations one request costs when warm.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include <xercesc/util/PlatformUtils.hpp>

#include "bench/AllocationCounter.h"
#include "engine/core/TransportStream.h"
#include "engine/parse/SoapDeSerializer.h"
#include "engine/soap/ServerSide.h"

namespace {

// Measures how one SoapDeSerializer, kept for the whole run, parses a request from memory and
// hands out its parameters. Each iteration wraps the same text in a new Request, whose stream
// delivers the bytes through ReadBody, and ReadEachRequest then makes the deserializer calls in
// the order a request needs them. Each benchmark first makes a static Xerces object, so the XML
// library is initialized before the deserializer is constructed.
struct Body {
  const std::string* text;
  size_t offset;
};

int32_t ReadBody(VelaChar* buffer, int32_t size, int32_t* length, const void* handle) {
  Body* b = static_cast<Body*>(const_cast<void*>(handle));
  // The offset grows by no more than what is left, so the subtraction cannot wrap; at the end of
  // the text the length is 0.
  size_t n = std::min(b->text->size() - b->offset, static_cast<size_t>(size));
  std::memcpy(buffer, b->text->data() + b->offset, n);
  b->offset += n;
  *length = static_cast<int32_t>(n);
  return 0;
}

const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:ns1=\"http://soapinterop.org/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>";
const char* kTail = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

std::string EchoStringRequest() {
  return std::string(kHead) +
         "<ns1:echoString><inputString xsi:type=\"xsd:string\">Hello, world &amp; friends</inputString>"
         "</ns1:echoString>" + kTail;
}

// With n = 100 the declared type is xsd:string[100] and the items run from element number 0 to
// element number 99, so size and content agree.
std::string StringArrayRequest(int n) {
  std::string s = std::string(kHead) + "<ns1:echoStringArray><inputStringArray SOAP-ENC:arrayType=\"xsd:string[" +
                  std::to_string(n) + "]\" xsi:type=\"SOAP-ENC:Array\">";
  for (int i = 0; i < n; ++i) s += "<item xsi:type=\"xsd:string\">element number " + std::to_string(i) + "</item>";
  return s + "</inputStringArray></ns1:echoStringArray>" + kTail;
}

struct Request {
  // Holds a pointer to text and, inside the stream, one to its own body. The text must outlive the
  // Request, and a copy of a Request would still read through the original's body.
  explicit Request(const std::string& text) : body{&text, 0} {
    std::memset(&stream, 0, sizeof stream);
    stream.method = REQUEST_POST;
    stream.protocol = PROTOCOL_HTTP;
    stream.inputHandle = &body;
    stream.readBody = ReadBody;
  }
  Body body;
  TransportStream stream;
};

class Xerces {
 public:
  Xerces() {
    xercesc::XMLPlatformUtils::Initialize();
    SetServerSide(true);
  }
};

// Each iteration is one request: Init, SetInputStream, the method name, then
// what `read` takes from it. Reports requests, bytes and allocations per request.
template <typename Read>
void ReadEachRequest(benchmark::State& state, const std::string& text, Read read) {
  SoapDeSerializer deser;
  long allocations = 0;
  for (auto _ : state) {
    // Made anew so that the offset starts at 0; a reused one would give the second parse an empty
    // body.
    Request request(text);
    // Read after the Request is built, so the count covers the deserializer calls and whatever
    // read allocates itself.
    long before = ThreadAllocations();
    deser.Init();
    if (deser.SetInputStream(&request.stream) != 0) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(deser.GetMethodName());
    read(deser);
    allocations += ThreadAllocations() - before;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["allocs/request"] = static_cast<double>(allocations) / state.iterations();
}

void BM_EchoString(benchmark::State& state) {
  static Xerces xerces;
  ReadEachRequest(state, EchoStringRequest(),
                  [](SoapDeSerializer& deser) { benchmark::DoNotOptimize(deser.GetString()); });
}
BENCHMARK(BM_EchoString);

void BM_StringArray(benchmark::State& state) {
  static Xerces xerces;
  // The temporary text lives until ReadEachRequest returns, longer than the Requests that point to
  // it.
  ReadEachRequest(state, StringArrayRequest(static_cast<int>(state.range(0))), [&state](SoapDeSerializer& deser) {
    int size = deser.GetArraySize();
    // The caller supplies the storage, so the size is asked for first. This new[] runs between the
    // two counter readings and is part of allocs/request.
    ArrayRecord rec = {new VelaString[size], size};
    if (deser.GetArray(&rec, XSD_STRING) != 0) state.SkipWithError("array not read");
    // The cast gives delete[] the type used with new[], so the element destructors run; a void
    // pointer would not allow that.
    delete[] static_cast<VelaString*>(rec.pElements);
  });
}
BENCHMARK(BM_StringArray)->Arg(100);

}  // namespace

BENCHMARK_MAIN();

// What a whole request costs next to the bare parse of its body: the same
// bytes through ServeRequest (mirrorone, sample handlers in both flows) and
// through a Xerces SAX2 reader with the well-formedness scanner, namespaces
// on and handlers that do nothing. Each iteration runs one of each, timed
// apart, so that both see the same machine load; "ratio" is request time
// over parse time.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUniDefs.hpp>

#include "bench/AllocationCounter.h"
#include "bench/RequestBench.h"

// Sets the time of a whole request against that of a bare XML parse of the same bytes.
// RequestAgainstParse prepares one SAX2 parser, warms up both paths, and then in each iteration
// reads the clock before the parse, between the two and after the request, keeping a separate sum
// for each. Xerces must be initialized before a reader can be created, and this code does not do
// it, so it depends on RunRequestBenchmarks having started the engine first.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef std::chrono::steady_clock Clock;

// Spelled out by character because Xerces takes XMLCh strings, ended by chNull, and not plain char
// literals.
const XMLCh kBufferId[] = {chLatin_b, chLatin_o, chLatin_d, chLatin_y, chNull};

std::string Envelope(const std::string& op, const std::string& params) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soap:Body><m:" + op +
         " xmlns:m=\"http://soapinterop.org/\">" + params + "</m:" + op + "></soap:Body></soap:Envelope>";
}

void RequestAgainstParse(benchmark::State& state, const std::string& body) {
  SAX2XMLReader* parser = XMLReaderFactory::createXMLReader();
  parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
  parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  // setProperty takes a plain void pointer, so the constant name has to lose its const.
  parser->setProperty(XMLUni::fgXercesScannerName, const_cast<XMLCh*>(XMLUni::fgWFXMLScanner));
  // The parser keeps only a pointer to the handler, so it is deleted below while the handler still
  // exists.
  DefaultHandler handler;
  parser->setContentHandler(&handler);
  parser->setErrorHandler(&handler);
  auto parse = [&] {
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(body.data()), body.size(), kBufferId, false);
    // The source reads straight from the bytes of body, which outlives the parse; a copy would add
    // its cost to the parse time.
    source.setCopyBufToStream(false);
    parser->parse(source);
  };
  const char* action = "\"http://soapinterop.org/\"";
  // Keeps first-use costs out of the sums. The result of ServeOnce is ignored here, since a
  // request that fails is caught in the timed loop.
  for (int i = 0; i < 100; ++i) {
    parse();
    ServeOnce("/vela/Hooked", body, action);
  }
  // The braces start both sums at zero; without them the durations would hold indeterminate
  // values.
  Clock::duration parsing{}, serving{};
  long allocations = 0;
  // The time the library prints covers parse and request together, so the split appears only in
  // the counters.
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    parse();
    Clock::time_point middle = Clock::now();
    const long before = ThreadAllocations();
    if (!ServeOnce("/vela/Hooked", body, action)) state.SkipWithError("request not answered");
    allocations += ThreadAllocations() - before;
    serving += Clock::now() - middle;
    // Added after the last clock reading, so this bookkeeping falls into neither span.
    parsing += middle - start;
  }
  delete parser;
  double n = static_cast<double>(state.iterations());
  // For example, 200 iterations with 10 ms of parsing and 40 ms of serving give 50 and 200
  // microseconds, and a ratio of 4.
  double parseUs = std::chrono::duration<double, std::micro>(parsing).count() / n;
  double serveUs = std::chrono::duration<double, std::micro>(serving).count() / n;
  state.counters["parse_us"] = parseUs;
  state.counters["request_us"] = serveUs;
  state.counters["ratio"] = parseUs > 0 ? serveUs / parseUs : 0;
  state.counters["allocs/request"] = static_cast<double>(allocations) / n;
}

void BM_EchoString(benchmark::State& state) {
  static const std::string body =
      Envelope("echoString", "<inputString xsi:type=\"xsd:string\">Hello, world</inputString>");
  RequestAgainstParse(state, body);
}

void BM_EchoStringArray100(benchmark::State& state) {
  static const std::string body = [] {
    std::string items;
    // The count must stay equal to the [100] in the arrayType below.
    for (int i = 0; i < 100; ++i) items += "<item xsi:type=\"xsd:string\">item " + std::to_string(i) + "</item>";
    return Envelope("echoStringArray",
                    "<inputStringArray xsi:type=\"soapenc:Array\" soapenc:arrayType=\"xsd:string[100]\">" + items +
                        "</inputStringArray>");
  }();
  RequestAgainstParse(state, body);
}

// Three repetitions make the library report mean, median and deviation as well, which shows how
// steady the ratio is.
BENCHMARK(BM_EchoString)->Repetitions(3);
BENCHMARK(BM_EchoStringArray100)->Repetitions(3);

// The service name has to match the uri /vela/Hooked used above. The response flow names the
// handlers in the reverse order of the request flow.
const char* const kDescriptor =
    "<deployment>"
    "<service name=\"Hooked\"><parameter name=\"className\" value=\"" MIRRORONE_LIB "\"/>"
    "<parameter name=\"allowedMethods\" value=\"echoString echoStringArray\"/>"
    "<requestFlow><handler type=\"" HOOKONE_LIB "\"/><handler type=\"" HOOKTWO_LIB "\"/></requestFlow>"
    "<responseFlow><handler type=\"" HOOKTWO_LIB "\"/><handler type=\"" HOOKONE_LIB "\"/></responseFlow>"
    "</service></deployment>";

}  // namespace

int main(int argc, char** argv) {
  return RunRequestBenchmarks(argc, argv, "vela_request_parse_bench", kDescriptor);
}

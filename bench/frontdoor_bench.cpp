// Benchmarks of the pieces in front of the engine: the HTTP request reader,
// the descriptor reader and the service page.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/ServeRequest.h"
#include "engine/deploy/DeploymentConfig.h"
#include "engine/deploy/WsddReader.h"
#include "transport/server/HttpRequestReader.h"

namespace {

// Times the HTTP reader on raw bytes, the descriptor reader on generated text, and ServeGetRequest
// on the service page and on a WSDL file. Inputs are built before each timing loop; the GET
// benchmarks put theirs under /tmp, since they are served from files. The replies go to Discard,
// which only adds their lengths to the counter behind the output handle.
std::string SoapRequest(size_t bodyBytes) {
  std::string body(bodyBytes, 'x');
  return "POST /vela/mirrorone HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nUser-Agent: bench\r\n"
         "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"http://soapinterop.org/\"\r\n"
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void BM_ReadRequest(benchmark::State& state) {
  std::string request = SoapRequest(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // A new reader for each request, so no state carries over and its construction is timed too. A
    // body of 300 bytes fits in one Feed; one of 65536 fills four pieces, and the headers push the
    // rest into a fifth.
    HttpRequestReader reader;
    // Arrives the way a socket delivers it: 16 KiB at a time.
    for (size_t at = 0; at < request.size(); at += 16384)
      reader.Feed(request.data() + at, std::min<size_t>(16384, request.size() - at));
    benchmark::DoNotOptimize(reader.GetRequest().body.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_ReadRequest)->Arg(300)->Arg(64 * 1024)->Arg(1 << 20);

// Service names are distinct, but the library names repeat after ten: service 13 gets
// lib/libs3.so, as service 3 does.
std::string Descriptor(int services) {
  std::string text = "<deployment><globalConfiguration><requestFlow><handler type=\"lib/libhookone.so\"/>"
                     "</requestFlow></globalConfiguration>";
  for (int i = 0; i < services; ++i)
    text += "<service name=\"s" + std::to_string(i) + "\" description=\"Service number " + std::to_string(i) +
            "\"><parameter name=\"className\" value=\"lib/libs" + std::to_string(i % 10) +
            ".so\"/><parameter name=\"allowedMethods\" value=\"echoString echoInteger echoFloat\"/></service>";
  return text + "</deployment>";
}

void BM_ReadDescriptor(benchmark::State& state) {
  std::string text = Descriptor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Declared inside the loop, so each read fills an empty snapshot, and building and destroying
    // it belong to the measured time.
    DeploymentSnapshot deployment;
    ReadDeploymentDescriptorText(text.data(), text.size(), "/deploy", &deployment);
    benchmark::DoNotOptimize(deployment.services.get());
  }
}
BENCHMARK(BM_ReadDescriptor)->Arg(2)->Arg(200);

int32_t Discard(const VelaChar* text, const void* handle) {
  *static_cast<size_t*>(const_cast<void*>(handle)) += std::char_traits<char>::length(text);
  return 0;
}
int32_t NoHeaders(const TransportStream*) { return 0; }

void BM_ServicePage(benchmark::State& state) {
  std::string path = "/tmp/vela-frontdoor-bench.wsdd";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // LoadDeployment opens it. Loading stays outside the loop, which leaves only the page in the
  // timing.
  std::ofstream(path) << Descriptor(static_cast<int>(state.range(0)));
  DeploymentConfig deployment;
  deployment.LoadDeployment(path);
  size_t written = 0;
  TransportStream stream = {};
  stream.uri = "/vela/";
  stream.method = REQUEST_GET;
  stream.protocol = PROTOCOL_HTTP;
  stream.outputHandle = &written;
  stream.sendText = &Discard;
  stream.sendHeaders = &NoHeaders;
  for (auto _ : state) ServeGetRequest(&stream, &deployment);
  // The counter has grown through all iterations and is already the total, so it is not multiplied
  // by the iteration count.
  state.SetBytesProcessed(static_cast<int64_t>(written));
  unlink(path.c_str());
}
BENCHMARK(BM_ServicePage)->Arg(2)->Arg(200);

// GET of a shipped-size WSDL; with a Host header (argument 1) its service
// address is rewritten as it is served.
void BM_ServeWsdl(benchmark::State& state) {
  std::string folder = "/tmp/vela-frontdoor-bench-wsdl";
  // mkdir makes one level at a time, so parents come first. For a folder that exists already the
  // call just fails, and the result is not looked at.
  mkdir(folder.c_str(), 0755);
  mkdir((folder + "/Vela").c_str(), 0755);
  mkdir((folder + "/Vela/wsdls").c_str(), 0755);
  std::string wsdl = "<?xml version=\"1.0\"?><definitions>";
  while (wsdl.size() < 13000) wsdl += "<message name=\"echoStringRequest\"><part name=\"inputString\"/></message>\n";
  wsdl += "<service><port><soap:address location=\"http://127.0.0.1:8080/vela/Echo\"/></port></service></definitions>";
  std::ofstream(folder + "/Vela/wsdls/Echo.wsdl") << wsdl;
  // With a null buffer getcwd allocates the path, hence the free at the end. The working directory
  // belongs to the whole process, so it is put back for the benchmarks that follow.
  char* previous = getcwd(nullptr, 0);
  // The request names no folder, so Vela/wsdls/Echo.wsdl has to be found from the working
  // directory.
  if (chdir(folder.c_str()) != 0) state.SkipWithError("no folder");
  HeaderPair host = {"Host", "127.0.0.1:19103"};
  size_t written = 0;
  TransportStream stream = {};
  stream.uri = "/vela/Echo";
  stream.headers = &host;
  // With argument 0 the header is in place but the count hides it from the request.
  stream.headerCount = state.range(0) ? 1 : 0;
  stream.method = REQUEST_GET;
  stream.protocol = PROTOCOL_HTTP;
  stream.outputHandle = &written;
  stream.sendText = &Discard;
  stream.sendHeaders = &NoHeaders;
  for (auto _ : state) ServeGetRequest(&stream, nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(written));
  if (previous && chdir(previous) != 0) state.SkipWithError("no way back");
  free(previous);
}
BENCHMARK(BM_ServeWsdl)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

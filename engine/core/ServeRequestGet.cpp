// GET branch of the front door: a service's WSDL file, or the HTML page
// listing the deployed services.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/EncodingSchema.h"
#include "engine/core/ServeRequest.h"
#include "engine/core/WsdlAddress.h"
#include "engine/deploy/DeploymentConfig.h"

namespace {

// The service page is an HTML5 document; the texts it shows are the
// engine's own, and what comes from the descriptor is escaped.
const char kPageHead[] =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>Vela C++: deployed web services</title><style>"
    "h1,h2,p{text-align:center}table{width:100%;border-collapse:collapse}"
    "th,td{border:1px solid;padding:2px 6px;text-align:left}"
    "</style></head><body>\n<h1>Welcome to Vela C++</h1>\n"
    "<h2>List of Deployed Web services</h2>\n<table><thead>";
const char kTableHeadRow[] =
    "<tr><th style=\"width:20%\">Web Service</th><th style=\"width:10%\">WSDL</th>"
    "<th style=\"width:70%\">Description</th></tr></thead><tbody>\n";
const char kRowStart[] = "<tr><td>";
const char kLinkStart[] = "</td><td><a href=\"./";
const char kLinkPrefix[] = "vela/";
const char kLinkQuery[] = "?wsdl";
const char kLinkEnd[] = "\">wsdl</a></td><td>";
const char kRowEnd[] = "</td></tr>\n";
const char kTableEnd[] = "</tbody></table>\n";
const char kPageFoot[] = "<p>Copyright &copy; 2026 The Vela C++ project</p></body></html>\n";
const char kNoDescriptorPage[] =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>Vela C++: no deployment</title></head><body>\n"
    "<h1>Welcome to Vela C++</h1>\n<h2>Deployment Descripter Not Found</h2>\n</body></html>\n";
const char kUrlNotAvailable[] = "<h3>Url not available</h3>";

const char kHtml[] = "text/html";
const char kXml[] = "text/xml; charset=utf-8";

// WSDL files are read in pieces of at most this many bytes.
const size_t kPieceSize = 63;

void StartAnswer(TransportStream* stream, int status, const char* type) {
  stream->responseStatus = status;
  stream->responseType = type;
  if (stream->sendHeaders) stream->sendHeaders(stream);
}

void Send(const TransportStream* stream, const char* text) {
  stream->sendText(text, stream->outputHandle);
}

// A WSDL name must stay inside the WSDL folder: no separators, no parent
// reference, no control characters.
bool IsPlainFileName(const std::string& name) {
  if (name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

FILE* OpenWsdl(const std::string& name) {
  if (!IsPlainFileName(name)) return nullptr;
  std::string path = "./Vela/wsdls/" + name + ".wsdl";
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return nullptr;
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

// Sends `text` in pieces of at most kPieceSize bytes.
void SendInPieces(const TransportStream* stream, const std::string& text) {
  char piece[kPieceSize + 1];
  for (size_t at = 0; at < text.size(); at += kPieceSize) {
    size_t count = text.copy(piece, kPieceSize, at);
    piece[count] = '\0';
    Send(stream, piece);
  }
}

int SendWsdl(TransportStream* stream, const std::string& name) {
  if (const char* schema = BuiltInSchema(name)) {
    StartAnswer(stream, 200, kXml);
    SendInPieces(stream, schema);
    return SUCCESS;
  }
  FILE* file = OpenWsdl(name);
  if (!file) {
    StartAnswer(stream, 404, kHtml);
    Send(stream, kUrlNotAvailable);
    return SUCCESS;
  }
  std::string text;
  char piece[4096];
  size_t count;
  while ((count = std::fread(piece, 1, sizeof piece, file)) > 0) text.append(piece, count);
  std::fclose(file);
  // Text mode reads stop at a NUL, as the pieces do.
  text.resize(std::strlen(text.c_str()));
  std::string address = ServiceAddressOf(stream);
  if (!address.empty()) text = WithServiceAddress(text, address);
  StartAnswer(stream, 200, kXml);
  SendInPieces(stream, text);
  return SUCCESS;
}

// Text for HTML character data and attribute values.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A service name as a relative link: anything but unreserved characters
// is percent-encoded, so a name cannot turn into another URL.
std::string LinkPath(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int SendServicePage(TransportStream* stream, const ServiceMap* services, bool withPrefix) {
  if (!services) {
    StartAnswer(stream, 503, kHtml);
    Send(stream, kNoDescriptorPage);
    return FAIL;
  }
  StartAnswer(stream, 200, kHtml);
  Send(stream, kPageHead);
  Send(stream, kTableHeadRow);
  for (const auto& item : *services) {
    const ServiceEntry* service = item.second;
    Send(stream, kRowStart);
    Send(stream, Escaped(service->GetName()).c_str());
    Send(stream, kLinkStart);
    if (withPrefix) Send(stream, kLinkPrefix);
    Send(stream, LinkPath(service->GetName()).c_str());
    Send(stream, kLinkQuery);
    Send(stream, kLinkEnd);
    Send(stream, Escaped(service->GetDescription()).c_str());
    Send(stream, kRowEnd);
  }
  Send(stream, kTableEnd);
  Send(stream, kPageFoot);
  return SUCCESS;
}

}  // namespace

int ServeGetRequest(TransportStream* stream, const DeploymentConfig* deployment) {
  if (!stream || !stream->sendText) return FAIL;
  const VelaChar* requested = ServiceNameFromUri(stream);
  bool withPrefix = requested == nullptr;
  std::string name = requested ? requested : "";
  if (!name.empty()) return SendWsdl(stream, name);
  // The page is written from one state, held while it is written.
  DeploymentState state = deployment ? deployment->Acquire() : DeploymentState();
  return SendServicePage(stream, state ? state->services.get() : nullptr, withPrefix);
}

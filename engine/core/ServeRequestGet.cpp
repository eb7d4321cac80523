// GET branch of the front door: a service's WSDL file, or the HTML page
// listing the deployed services.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/core/ServeRequest.h"
#include "engine/deploy/DeploymentConfig.h"

namespace {

const char kPageHead[] =
    "<html><body>\t\t\t\t\t\t<h1 align=\"center\">Welcome to Vela C++</h1>\t\t\t\t\t\t<br>"
    "\t\t\t\t\t\t<h2 align=\"center\">List of Deployed Web services<br></h2>\t\t\t\t\t\t"
    "<table width=\"100%\" border=1 align=\"center\"><tbody>";
const char kTableHeadRow[] =
    "<tr><td width=\"20%\"><b>Web Service</b></td>\t\t\t\t\t\t<td width=\"10%\" "
    "align=\"left\"><b>WSDL</b></td>\t\t\t\t\t\t<td width=\"70%\"><b>Description</b></td></tr>";
const char kRowStart[] = "<tr><td width=\"20%\">";
const char kLinkStart[] = "</td><td width=\"10%\" align=\"left\"><a href=\"./";
const char kLinkPrefix[] = "vela/";
const char kLinkQuery[] = "?wsdl";
const char kLinkEnd[] = "\">wsdl</a></td><td width=\"70%\">";
const char kRowEnd[] = "</td></tr>";
const char kTableEnd[] = "</tbody></table>";
const char kPageFoot[] =
    "<br><p align=\"center\">Copyright &copy; 2026 The Vela C++ project</p></body></html>";
const char kNoDescriptorPage[] =
    "<html><body>\t\t\t\t\t\t<h1 align=\"center\">Welcome to Vela C++</h1>\t\t\t\t\t\t<br>"
    "\t\t\t\t\t\t<h2>Deployment Descripter Not Found</h2>\t\t\t\t\t\t<br>\t\t\t\t\t\t"
    "</body></html>";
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

int SendWsdl(TransportStream* stream, const std::string& name) {
  FILE* file = OpenWsdl(name);
  if (!file) {
    StartAnswer(stream, 404, kHtml);
    Send(stream, kUrlNotAvailable);
    return SUCCESS;
  }
  StartAnswer(stream, 200, kXml);
  char piece[kPieceSize + 1];
  size_t count;
  while ((count = std::fread(piece, 1, kPieceSize, file)) > 0) {
    piece[count] = '\0';
    Send(stream, piece);
  }
  std::fclose(file);
  return SUCCESS;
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
    Send(stream, service->GetName().c_str());
    Send(stream, kLinkStart);
    if (withPrefix) Send(stream, kLinkPrefix);
    Send(stream, service->GetName().c_str());
    Send(stream, kLinkQuery);
    Send(stream, kLinkEnd);
    Send(stream, service->GetDescription().c_str());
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

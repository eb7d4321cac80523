// Rewriting the service address of a WSDL document as it is served.
#include "engine/core/WsdlAddress.h"

#include <strings.h>

#include <cctype>

#include "engine/core/TransportStream.h"

namespace {

// host, host:port, [v6]:port; nothing that could leave an attribute value.
bool IsPlainHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_' && c != ':' && c != '[' && c != ']') return false;
  return true;
}

const VelaChar* HostHeader(const TransportStream* stream) {
  for (int32_t i = 0; stream->headers && i < stream->headerCount; ++i) {
    const HeaderPair& header = stream->headers[i];
    if (header.name && header.value && strcasecmp(header.name, "Host") == 0) return header.value;
  }
  return nullptr;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

}  // namespace

std::string ServiceAddressOf(const TransportStream* stream) {
  if (!stream || !stream->uri) return std::string();
  const VelaChar* host = HostHeader(stream);
  if (!host || !IsPlainHost(host)) return std::string();
  std::string path = stream->uri;
  if (path.empty() || path[0] != '/') {
    std::string::size_type vela = path.find("/vela/");
    if (vela == std::string::npos) return std::string();
    path = path.substr(vela);
  }
  for (unsigned char c : path)
    if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == '?' ||
        c == '#')
      return std::string();
  return "http://" + std::string(host) + path;
}

std::string WithServiceAddress(const std::string& wsdl, const std::string& location) {
  std::string out;
  out.reserve(wsdl.size() + 64);
  std::string::size_type done = 0, at = 0;
  while ((at = wsdl.find('<', at)) != std::string::npos) {
    // The element's qualified name.
    std::string::size_type nameEnd = at + 1;
    while (nameEnd < wsdl.size() && IsNameChar(wsdl[nameEnd])) ++nameEnd;
    std::string name = wsdl.substr(at + 1, nameEnd - at - 1);
    std::string::size_type colon = name.rfind(':');
    std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    std::string::size_type tagEnd = wsdl.find('>', nameEnd);
    if (tagEnd == std::string::npos) break;
    if (local != "address") {
      at = nameEnd;
      continue;
    }
    // Its location attribute, in either kind of quotes.
    std::string::size_type attr = nameEnd;
    while ((attr = wsdl.find("location", attr)) != std::string::npos && attr < tagEnd) {
      bool standsAlone = std::isspace(static_cast<unsigned char>(wsdl[attr - 1]));
      std::string::size_type eq = attr + 8;
      while (eq < tagEnd && std::isspace(static_cast<unsigned char>(wsdl[eq]))) ++eq;
      if (standsAlone && eq < tagEnd && wsdl[eq] == '=') {
        std::string::size_type quote = eq + 1;
        while (quote < tagEnd && std::isspace(static_cast<unsigned char>(wsdl[quote]))) ++quote;
        if (quote < tagEnd && (wsdl[quote] == '"' || wsdl[quote] == '\'')) {
          std::string::size_type close = wsdl.find(wsdl[quote], quote + 1);
          if (close != std::string::npos && close < tagEnd) {
            out.append(wsdl, done, quote + 1 - done);
            out += location;
            done = close;
          }
        }
        break;
      }
      attr += 8;
    }
    at = tagEnd;
  }
  out.append(wsdl, done, std::string::npos);
  return out;
}

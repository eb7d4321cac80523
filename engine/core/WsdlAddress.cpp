// Rewriting the service address of a WSDL document as it is served.
#include "engine/core/WsdlAddress.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "engine/core/TransportStream.h"

namespace {

// host, host:port, [v6]:port; nothing that could leave an attribute value.
bool IsPlainHost(const std::string& host) {
  // The host is later pasted unescaped into a quoted attribute, so one character outside the set
  // refuses the whole value: example.org:8080 passes, a"b does not.
  if (host.empty() || host.size() > 255) return false;
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_' && c != ':' && c != '[' && c != ']') return false;
  return true;
}

// The first usable Host header wins, in any letter case. Entries with a null name or value are
// passed over.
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
  // An unsuitable character refuses the address instead of being escaped. This includes '?', so a
  // uri that still has its query string gives "".
  for (unsigned char c : path)
    if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == '?' ||
        c == '#')
      return std::string();
  return "http://" + std::string(host) + path;
}

namespace {

// Start of the element tag whose name ends just before `at` (the local name
// "address" begins at `at`), or npos when `at` is not inside a tag name.
std::string::size_type TagStart(const std::string& text, std::string::size_type at) {
  // Steps back over at most one prefix. In "<soap:address" the name begins at 6, the prefix at 1,
  // and the result is 0. In a closing tag the character before the prefix is '/', so the result is
  // npos.
  std::string::size_type i = at;
  if (i > 0 && text[i - 1] == ':') {
    --i;
    while (i > 0 && IsNameChar(text[i - 1]) && text[i - 1] != ':') --i;
  }
  return i > 0 && text[i - 1] == '<' ? i - 1 : std::string::npos;
}

// std::string::find stops at every first letter; memmem skips ahead.
std::string::size_type Find(const std::string& text, const std::string& what, std::string::size_type from) {
  // Keeps the subtraction below from wrapping when a search starts at or past the end.
  if (from >= text.size()) return std::string::npos;
  const void* found = memmem(text.data() + from, text.size() - from, what.data(), what.size());
  return found ? static_cast<const char*>(found) - text.data() : std::string::npos;
}

}  // namespace

// Copies in one pass: `done` is the first byte of wsdl not yet copied, `at` is where the search
// goes on. The location is inserted unescaped, so it must hold no quotes or markup; addresses from
// ServiceAddressOf meet this.
std::string WithServiceAddress(const std::string& wsdl, const std::string& location) {
  static const std::string kName = "address";
  std::string out;
  out.reserve(wsdl.size() + 64);
  std::string::size_type done = 0, at = 0;
  while ((at = Find(wsdl, kName, at)) != std::string::npos) {
    std::string::size_type nameEnd = at + kName.size();
    // Passes over the word in plain text, in closing tags and at the start of longer names such as
    // "addressing".
    if (TagStart(wsdl, at) == std::string::npos || nameEnd >= wsdl.size() ||
        !(std::isspace(static_cast<unsigned char>(wsdl[nameEnd])) || wsdl[nameEnd] == '/' || wsdl[nameEnd] == '>')) {
      at = nameEnd;
      continue;
    }
    std::string::size_type tagEnd = wsdl.find('>', nameEnd);
    // A tag that never closes ends the search; the last append still copies the rest as it stands.
    if (tagEnd == std::string::npos) break;
    // Its location attribute, in either kind of quotes.
    std::string::size_type attr = nameEnd;
    while ((attr = wsdl.find("location", attr)) != std::string::npos && attr < tagEnd) {
      // Whitespace must come before the name, so x:location does not match. The index is valid
      // because attr is never below nameEnd.
      bool standsAlone = std::isspace(static_cast<unsigned char>(wsdl[attr - 1]));
      std::string::size_type eq = attr + 8;
      while (eq < tagEnd && std::isspace(static_cast<unsigned char>(wsdl[eq]))) ++eq;
      if (standsAlone && eq < tagEnd && wsdl[eq] == '=') {
        std::string::size_type quote = eq + 1;
        while (quote < tagEnd && std::isspace(static_cast<unsigned char>(wsdl[quote]))) ++quote;
        if (quote < tagEnd && (wsdl[quote] == '"' || wsdl[quote] == '\'')) {
          std::string::size_type close = wsdl.find(wsdl[quote], quote + 1);
          if (close != std::string::npos && close < tagEnd) {
            // In <a:address location="x"/> the quotes stand at 20 and 22. Bytes 0 to 20 are
            // copied, the new address follows, and `done` becomes 22, so the old value is dropped
            // and its closing quote goes out with the next append.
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

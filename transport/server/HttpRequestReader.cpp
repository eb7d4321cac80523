// HTTP/1.x request reading with header and body limits.
#include "transport/server/HttpRequestReader.h"

#include <cstring>

namespace {

struct TokenTable {
  bool allowed[256] = {};
  TokenTable() {
    for (int c = 0x21; c < 0x7f; ++c) allowed[c] = std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
  }
};

bool IsTokenChar(unsigned char c) {
  static const TokenTable table;
  return table.allowed[c];
}

bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!IsTokenChar(c)) return false;
  return true;
}

bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return true;
  return false;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The path of a request-target: origin form as it is, absolute form without
// scheme and authority; query and fragment removed.
std::string PathOf(const std::string& target) {
  std::string path = target;
  size_t scheme = path.find("://");
  if (scheme != std::string::npos && path[0] != '/') {
    size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  size_t cut = path.find_first_of("?#");
  if (cut != std::string::npos) path.erase(cut);
  return path;
}

}  // namespace

HttpRequestReader::HttpRequestReader(const HttpLimits& limits)
    : limits_(limits),
      state_(NeedMore),
      errorStatus_(0),
      scanPos_(0),
      requestStart_(0),
      lineStart_(0),
      headerEnd_(0),
      contentLength_(0),
      expectsContinue_(false) {}

namespace {

const size_t kKeptCapacity = 64 * 1024;

void ClearKeepingSmall(std::string& text) {
  text.clear();
  if (text.capacity() > kKeptCapacity) text.shrink_to_fit();
}

}  // namespace

void HttpRequestReader::Reset() {
  state_ = NeedMore;
  errorStatus_ = 0;
  ClearKeepingSmall(buffer_);
  scanPos_ = requestStart_ = lineStart_ = headerEnd_ = contentLength_ = 0;
  expectsContinue_ = false;
  request_.method.clear();
  request_.target.clear();
  request_.path.clear();
  request_.version.clear();
  request_.headers.clear();
  ClearKeepingSmall(request_.body);
  rest_.clear();
}

HttpRequestReader::State HttpRequestReader::Fail(int status) {
  state_ = Failed;
  errorStatus_ = status;
  buffer_.clear();
  buffer_.shrink_to_fit();
  return state_;
}

size_t HttpRequestReader::BodyBytesMissing() const {
  if (!HeaderComplete() || state_ != NeedMore) return 0;
  size_t have = request_.body.size();
  return have >= contentLength_ ? 0 : contentLength_ - have;
}

bool HttpRequestReader::KeepAlive() const {
  // Connection is a comma-separated list of case-insensitive tokens.
  bool close = false, keep = false;
  for (const auto& header : request_.headers) {
    if (!EqualsNoCase(header.first, "Connection")) continue;
    const std::string& value = header.second;
    size_t at = 0;
    while (at <= value.size()) {
      size_t comma = value.find(',', at);
      if (comma == std::string::npos) comma = value.size();
      std::string token = Trim(value.substr(at, comma - at));
      if (EqualsNoCase(token, "close")) close = true;
      if (EqualsNoCase(token, "keep-alive")) keep = true;
      at = comma + 1;
    }
  }
  if (close) return false;
  return request_.version == "HTTP/1.1" || keep;
}

HttpRequestReader::State HttpRequestReader::Feed(const char* data, size_t size) {
  if (size == 0) return state_;
  if (state_ == Complete) {
    rest_.append(data, size);
    return state_;
  }
  if (state_ != NeedMore) return state_;
  if (HeaderComplete()) {
    // Body bytes go straight into the request.
    size_t missing = BodyBytesMissing();
    size_t take = size < missing ? size : missing;
    request_.body.append(data, take);
    if (take < size) rest_.append(data + take, size - take);
    return CheckBody();
  }
  buffer_.append(data, size);
  for (;;) {
    size_t newline = buffer_.find('\n', scanPos_);
    if (newline == std::string::npos) break;
    size_t length = newline - lineStart_;
    if (length > 0 && buffer_[newline - 1] == '\r') --length;
    size_t next = newline + 1;
    if (next > limits_.maxHeaderBytes) return Fail(431);
    if (length == 0) {
      if (lineStart_ != requestStart_) return ParseHeaderSection(next);
      requestStart_ = next;  // an empty line before the request line
    }
    lineStart_ = scanPos_ = next;
  }
  scanPos_ = buffer_.size();
  if (buffer_.size() > limits_.maxHeaderBytes) return Fail(431);
  return state_;
}

HttpRequestReader::State HttpRequestReader::ParseHeaderSection(size_t end) {
  bool first = true;
  size_t pos = requestStart_;
  request_.headers.reserve(16);
  while (pos < end) {
    size_t newline = buffer_.find('\n', pos);
    size_t length = newline - pos;
    const char* line = buffer_.data() + pos;
    pos = newline + 1;
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length == 0) break;
    if (first) {
      if (!ParseRequestLine(std::string(line, length))) return state_ == Failed ? state_ : Fail(400);
      first = false;
    } else if (!ParseHeaderLine(line, length)) {
      return state_ == Failed ? state_ : Fail(400);
    }
  }
  if (first) return Fail(400);

  bool haveLength = false;
  for (const auto& header : request_.headers) {
    const std::string& name = header.first;
    const std::string& value = header.second;
    if (EqualsNoCase(name, "Transfer-Encoding")) return Fail(411);
    if (EqualsNoCase(name, "Expect")) {
      if (EqualsNoCase(value, "100-continue"))
        expectsContinue_ = request_.version == "HTTP/1.1";
      continue;
    }
    if (!EqualsNoCase(name, "Content-Length")) continue;
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
      return Fail(400);
    size_t digits = value.find_first_not_of('0');
    std::string significant = digits == std::string::npos ? "0" : value.substr(digits);
    if (significant.size() > 12) return Fail(413);
    size_t length = static_cast<size_t>(std::stoull(significant));
    if (haveLength && length != contentLength_) return Fail(400);
    if (length > limits_.maxBodyBytes) return Fail(413);
    contentLength_ = length;
    haveLength = true;
  }
  headerEnd_ = end;
  // What arrived beyond the header section: body, then perhaps the next
  // request. The header bytes are no longer needed.
  size_t bodyHere = buffer_.size() - end < contentLength_ ? buffer_.size() - end : contentLength_;
  request_.body.reserve(contentLength_ < (1u << 20) ? contentLength_ : (1u << 20));
  request_.body.assign(buffer_, end, bodyHere);
  if (end + bodyHere < buffer_.size()) rest_.assign(buffer_, end + bodyHere, std::string::npos);
  ClearKeepingSmall(buffer_);
  return CheckBody();
}

bool HttpRequestReader::ParseRequestLine(const std::string& line) {
  size_t first = line.find(' ');
  if (first == std::string::npos) return false;
  size_t second = line.find(' ', first + 1);
  if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos) return false;
  request_.method = line.substr(0, first);
  request_.target = line.substr(first + 1, second - first - 1);
  request_.version = line.substr(second + 1);
  if (!IsToken(request_.method) || request_.target.empty() || HasControl(request_.target) ||
      request_.target.find('\t') != std::string::npos)
    return false;
  const std::string& version = request_.version;
  if (version.size() != 8 || version.compare(0, 5, "HTTP/") != 0 || version[6] != '.' ||
      version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9')
    return false;
  if (version[5] != '1') {
    Fail(505);
    return false;
  }
  request_.path = PathOf(request_.target);
  return true;
}

bool HttpRequestReader::ParseHeaderLine(const char* line, size_t length) {
  const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
  if (colon == nullptr || colon == line) return false;
  // A name is a token (this also refuses folded continuation lines).
  for (const char* c = line; c < colon; ++c)
    if (!IsTokenChar(static_cast<unsigned char>(*c))) return false;
  const char* value = colon + 1;
  const char* end = line + length;
  while (value < end && (*value == ' ' || *value == '\t')) ++value;
  while (end > value && (end[-1] == ' ' || end[-1] == '\t')) --end;
  for (const char* c = value; c < end; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    if ((u < 0x20 && u != '\t') || u == 0x7f) return false;
  }
  request_.headers.emplace_back(std::string(line, static_cast<size_t>(colon - line)),
                                std::string(value, static_cast<size_t>(end - value)));
  return true;
}

HttpRequestReader::State HttpRequestReader::CheckBody() {
  if (request_.body.size() < contentLength_) return state_;
  state_ = Complete;
  return state_;
}

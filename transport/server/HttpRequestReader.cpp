// HTTP/1.x request reading with header and body limits.
#include "transport/server/HttpRequestReader.h"

#include <strings.h>

#include <cstring>

namespace {

// Built at compile time, so that a lookup costs no initialisation check.
struct TokenTable {
  // One entry for each possible byte, so an unsigned char can index it without a range check.
  // Entries start false; control characters, space, DEL and bytes from 0x80 up stay so because the
  // loop does not reach them.
  bool allowed[256] = {};
  constexpr TokenTable() {
    const char separators[] = "()<>@,;:\\\"/[]?={}";
    for (int c = 0x21; c < 0x7f; ++c) {
      bool separator = false;
      for (const char* s = separators; *s; ++s) separator = separator || *s == c;
      allowed[c] = !separator;
    }
  }
};

constexpr TokenTable kTokens;

bool IsTokenChar(unsigned char c) { return kTokens.allowed[c]; }

bool IsToken(const char* text, size_t length) {
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i)
    if (!IsTokenChar(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// Tab is let through because it may stand inside a field value; a caller that cannot accept it,
// such as the check of the request target, looks for it separately. Bytes from 0x80 up also pass.
bool HasControl(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7f) return true;
  }
  return false;
}

// Moves begin and end inwards past spaces and tabs.
void TrimBlanks(const char*& begin, const char*& end) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
}

// The lengths are compared first, so strncasecmp stays within both texts, which need not end in a
// zero byte.
bool EqualsNoCase(const char* text, size_t length, const char* other, size_t otherLength) {
  return length == otherLength && strncasecmp(text, other, length) == 0;
}

// N counts the literal's closing zero, hence N - 1: "close" has N = 6 and is compared over 5
// characters.
template <size_t N>
bool EqualsNoCase(const std::string& text, const char (&other)[N]) {
  return EqualsNoCase(text.data(), text.size(), other, N - 1);
}

template <size_t N>
bool EqualsNoCase(const char* text, size_t length, const char (&other)[N]) {
  return EqualsNoCase(text, length, other, N - 1);
}

// The path of a request-target: origin form as it is, absolute form without
// scheme and authority; query and fragment removed.
void AssignPathOf(const std::string& target, std::string* path) {
  size_t from = 0;
  size_t scheme = target.find("://");
  if (scheme != std::string::npos && target[0] != '/') {
    size_t slash = target.find('/', scheme + 3);
    if (slash == std::string::npos) {
      path->assign("/");
      return;
    }
    from = slash;
  }
  size_t cut = from;
  while (cut < target.size() && target[cut] != '?' && target[cut] != '#') ++cut;
  path->assign(target, from, cut - from);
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

// clear() keeps the allocation, which spares the next request a new one; a text that has grown
// past the limit asks for its memory to be released, so one large request does not weigh on an
// idle connection.
void ClearKeepingSmall(std::string& text) {
  text.clear();
  if (text.capacity() > kKeptCapacity) text.shrink_to_fit();
}

}  // namespace

// Prepares for the next request on the same connection. Bytes held in rest_ are dropped too, so
// pipelined input has to be taken out before this call.
void HttpRequestReader::Reset() {
  state_ = NeedMore;
  errorStatus_ = 0;
  ClearKeepingSmall(buffer_);
  scanPos_ = requestStart_ = lineStart_ = headerEnd_ = contentLength_ = 0;
  expectsContinue_ = false;
  connectionClose_ = connectionKeep_ = false;
  request_.method.clear();
  request_.target.clear();
  request_.path.clear();
  request_.version.clear();
  // The header texts keep their storage for the next request's fields.
  if (request_.headers.size() <= kKeptHeaders) {
    // The finished request's fields become the spares that ParseHeaderLine draws on, and the older
    // spares are cleared in their place.
    recycled_.swap(request_.headers);
    request_.headers.clear();
  } else {
    request_.headers.clear();
    request_.headers.shrink_to_fit();
  }
  ClearKeepingSmall(request_.body);
  rest_.clear();
}

// Failure is final until Reset: Feed ignores further input in this state. The buffer is released
// here, so pointers into it, such as the line a parser is working on, are invalid once this
// returns.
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

// "close" wins when both tokens were sent. HTTP/1.1 persists by default, while another version,
// such as HTTP/1.0, needs an explicit "keep-alive".
bool HttpRequestReader::KeepAlive() const {
  if (connectionClose_) return false;
  return request_.version == "HTTP/1.1" || connectionKeep_;
}

// Accepts pieces cut at arbitrary places. Until the header section is whole they gather in
// buffer_; after that they go to the body up to its declared length, and what lies beyond goes to
// rest_ as the start of the next request.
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
    // With a length of 10, 7 bytes held and 5 arriving, 3 complete the body and 2 go to rest_.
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
    // A bare line feed ends a line as well as CR LF does. The length test keeps the look back
    // inside the current line.
    if (length > 0 && buffer_[newline - 1] == '\r') --length;
    size_t next = newline + 1;
    // The limit is held against the end of the line, not the buffer's size, so body bytes that
    // arrived together with the header do not count towards it.
    if (next > limits_.maxHeaderBytes) return Fail(431);
    if (length == 0) {
      // An empty line ends the section only if a line came before it. For "\r\nGET /
      // HTTP/1.1\r\n\r\n" the first one moves requestStart_ to 2, the request line moves
      // lineStart_ to 18, and the last one starts parsing with an end of 20.
      if (lineStart_ != requestStart_) return ParseHeaderSection(next);
      requestStart_ = next;  // an empty line before the request line
    }
    lineStart_ = scanPos_ = next;
  }
  // The tail holds no newline, so the next call searches only new bytes; lineStart_ still marks
  // where the unfinished line began.
  scanPos_ = buffer_.size();
  // Also bounds a line that does not end, which the check inside the loop would not see.
  if (buffer_.size() > limits_.maxHeaderBytes) return Fail(431);
  return state_;
}

// Runs once the section is whole; `end` lies just past its empty line, so each search for a
// newline below finds one.
HttpRequestReader::State HttpRequestReader::ParseHeaderSection(size_t end) {
  bool first = true;
  size_t pos = requestStart_;
  // The first field that makes the request unacceptable; a malformed line
  // anywhere in the section still counts first, as 400.
  int refusal = 0;
  bool haveLength = false;
  request_.headers.reserve(16);
  while (pos < end) {
    size_t newline = buffer_.find('\n', pos);
    size_t length = newline - pos;
    const char* line = buffer_.data() + pos;
    pos = newline + 1;
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length == 0) break;
    if (first) {
      // The parser may already have failed with a status of its own (505); that one is kept, and
      // any other rejection becomes 400.
      if (!ParseRequestLine(line, length)) return state_ == Failed ? state_ : Fail(400);
      first = false;
      continue;
    }
    if (!ParseHeaderLine(line, length)) return state_ == Failed ? state_ : Fail(400);
    if (refusal == 0) refusal = CheckField(request_.headers.back(), &haveLength);
  }
  if (first) return Fail(400);
  if (refusal != 0) return Fail(refusal);

  headerEnd_ = end;
  // What arrived beyond the header section: body, then perhaps the next
  // request. The header bytes are no longer needed.
  size_t bodyHere = buffer_.size() - end < contentLength_ ? buffer_.size() - end : contentLength_;
  // The declared length is only a claim until the bytes arrive, so at most 1 MiB is set aside for
  // it; a longer body grows as it comes in.
  request_.body.reserve(contentLength_ < (1u << 20) ? contentLength_ : (1u << 20));
  request_.body.assign(buffer_, end, bodyHere);
  // With 120 bytes buffered, a section ending at 100 and a length of 5, the body takes 5 bytes and
  // the other 15 are kept here.
  if (end + bodyHere < buffer_.size()) rest_.assign(buffer_, end + bodyHere, std::string::npos);
  ClearKeepingSmall(buffer_);
  return CheckBody();
}

// Returns 0 to accept the field or the HTTP status to refuse the request with. The request line
// must have been parsed before, since "expect" depends on the version.
int HttpRequestReader::CheckField(const std::pair<std::string, std::string>& header, bool* haveLength) {
  const std::string& name = header.first;
  const std::string& value = header.second;
  // Most fields are none of these; their length tells at once.
  switch (name.size()) {
    case 6:
      if (EqualsNoCase(name, "expect") && EqualsNoCase(value, "100-continue"))
        expectsContinue_ = request_.version == "HTTP/1.1";
      return 0;
    case 10:
      if (EqualsNoCase(name, "connection")) NoteConnection(value);
      return 0;
    case 14:
      break;
    case 17:
      // Transfer codings are not decoded, so the body's extent comes from Content-Length alone.
      return EqualsNoCase(name, "transfer-encoding") ? 411 : 0;
    default:
      return 0;
  }
  if (!EqualsNoCase(name, "content-length")) return 0;
  // Digits only: a sign, an inner blank or a list such as "5, 5" is malformed.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return 400;
  size_t digits = value.find_first_not_of('0');
  if (digits == std::string::npos) digits = value.size() - 1;  // all zeros: one "0"
  // Leading zeros do not count: "0005" has one digit. At most 12 remain, so the sum below cannot
  // overflow a 64-bit size_t.
  if (value.size() - digits > 12) return 413;
  size_t length = 0;
  for (size_t i = digits; i < value.size(); ++i) length = length * 10 + static_cast<size_t>(value[i] - '0');
  // A repeated field must name the same number, as "5" and "005" do; otherwise it would be unclear
  // where the body ends.
  if (*haveLength && length != contentLength_) return 400;
  if (length > limits_.maxBodyBytes) return 413;
  contentLength_ = length;
  *haveLength = true;
  return 0;
}

// The flags are only ever set here, so several Connection fields add up.
void HttpRequestReader::NoteConnection(const std::string& value) {
  // A comma-separated list of case-insensitive tokens.
  const char* at = value.data();
  const char* end = at + value.size();
  // An empty last item is still visited when `at` equals `end`; the step past the final item then
  // makes `at` end + 1 and stops the loop.
  while (at <= end) {
    const char* comma = static_cast<const char*>(std::memchr(at, ',', static_cast<size_t>(end - at)));
    if (comma == nullptr) comma = end;
    const char* begin = at;
    const char* stop = comma;
    TrimBlanks(begin, stop);
    size_t length = static_cast<size_t>(stop - begin);
    if (EqualsNoCase(begin, length, "close")) connectionClose_ = true;
    if (EqualsNoCase(begin, length, "keep-alive")) connectionKeep_ = true;
    at = comma + 1;
  }
}

// Wants exactly two spaces, so "GET /" without a version is rejected. The request is filled in
// only after the checks have passed.
bool HttpRequestReader::ParseRequestLine(const char* line, size_t length) {
  const char* end = line + length;
  const char* first = static_cast<const char*>(std::memchr(line, ' ', length));
  if (first == nullptr) return false;
  const char* second = static_cast<const char*>(std::memchr(first + 1, ' ', static_cast<size_t>(end - first - 1)));
  if (second == nullptr || std::memchr(second + 1, ' ', static_cast<size_t>(end - second - 1)) != nullptr)
    return false;
  const char* target = first + 1;
  size_t targetLength = static_cast<size_t>(second - target);
  if (!IsToken(line, static_cast<size_t>(first - line)) || targetLength == 0 || HasControl(target, targetLength) ||
      std::memchr(target, '\t', targetLength) != nullptr)
    return false;
  const char* version = second + 1;
  size_t versionLength = static_cast<size_t>(end - version);
  // The form is fixed at eight case-sensitive characters: "HTTP/1.10" is malformed and gives 400,
  // while "HTTP/2.0" is well formed but unsupported and gives 505.
  if (versionLength != 8 || std::memcmp(version, "HTTP/", 5) != 0 || version[6] != '.' || version[5] < '0' ||
      version[5] > '9' || version[7] < '0' || version[7] > '9')
    return false;
  if (version[5] != '1') {
    Fail(505);
    return false;
  }
  request_.method.assign(line, static_cast<size_t>(first - line));
  request_.target.assign(target, targetLength);
  request_.version.assign(version, versionLength);
  AssignPathOf(request_.target, &request_.path);
  return true;
}

// The first colon splits the line, so "Host: a:80" has the value "a:80". A blank before the colon
// is refused, as it is no token character; an empty value is accepted.
bool HttpRequestReader::ParseHeaderLine(const char* line, size_t length) {
  const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
  if (colon == nullptr || colon == line) return false;
  // A name is a token (this also refuses folded continuation lines).
  for (const char* c = line; c < colon; ++c)
    if (!IsTokenChar(static_cast<unsigned char>(*c))) return false;
  const char* value = colon + 1;
  const char* end = line + length;
  TrimBlanks(value, end);
  if (HasControl(value, static_cast<size_t>(end - value))) return false;
  size_t nameLength = static_cast<size_t>(colon - line);
  size_t valueLength = static_cast<size_t>(end - value);
  size_t index = request_.headers.size();
  if (index < recycled_.size()) {
    // Storage of an earlier request's field: no allocation in the steady state.
    std::pair<std::string, std::string>& spare = recycled_[index];
    // assign() reuses the spare's storage, and the move then hands it to the request. Each index
    // is used once per request, because the field list grows by one with each line.
    spare.first.assign(line, nameLength);
    spare.second.assign(value, valueLength);
    request_.headers.push_back(std::move(spare));
  } else {
    request_.headers.emplace_back(std::string(line, nameLength), std::string(value, valueLength));
  }
  return true;
}

// Both callers cap the body at contentLength_, so reaching it means an exact match; without a
// declared length that is 0, and the request is complete at once.
HttpRequestReader::State HttpRequestReader::CheckBody() {
  if (request_.body.size() < contentLength_) return state_;
  state_ = Complete;
  return state_;
}

// Array type and size texts of SOAP encoding, parsed strictly: a malformed
// text gives no dimensions rather than a guessed size.
#include "engine/parse/ArrayTypeText.h"

#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One decimal number, surrounded by optional blanks, in text[begin, end).
bool ParseNumber(const std::string& text, std::size_t begin, std::size_t end, int& value) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  if (begin == end) return false;
  long long v = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    v = v * 10 + (text[i] - '0');
    if (v > kMaxArrayElements) v = kMaxArrayElements + 1;
  }
  value = static_cast<int>(v);
  return true;
}

// Numbers separated by `sep` in text[begin, end); a blank separator means
// any run of blanks.
bool ParseNumbers(const std::string& text, std::size_t begin, std::size_t end, char sep,
                  std::vector<int>& dims) {
  dims.clear();
  std::size_t i = begin;
  while (i < end) {
    if (sep == ' ') {
      while (i < end && IsBlank(text[i])) ++i;
      if (i >= end) break;
    }
    std::size_t j = i;
    while (j < end && (sep == ' ' ? !IsBlank(text[j]) : text[j] != sep)) ++j;
    int v = 0;
    if (!ParseNumber(text, i, j, v)) return false;
    dims.push_back(v);
    if (sep != ' ' && j < end && j + 1 == end) return false;  // trailing separator
    i = j + 1;
  }
  return !dims.empty();
}

}  // namespace

void SplitQName(const std::string& qname, std::string& prefix, std::string& local) {
  std::size_t colon = qname.find(':');
  if (colon == std::string::npos) {
    prefix.clear();
    local = qname;
  } else {
    prefix = qname.substr(0, colon);
    local = qname.substr(colon + 1);
  }
}

bool ParseArrayType(const std::string& value, ArrayTypeText& out) {
  out = ArrayTypeText();
  std::size_t open = value.find('[');
  if (open == std::string::npos) return false;
  SplitQName(value.substr(0, open), out.prefix, out.typeName);
  // Walk the bracket groups; all but the last must be empty ("[]" or "[,]").
  std::size_t i = open;
  std::size_t lastOpen = open, lastClose = std::string::npos;
  int groups = 0;
  while (i < value.size()) {
    if (value[i] != '[') return false;
    std::size_t close = value.find(']', i);
    if (close == std::string::npos) return false;
    lastOpen = i;
    lastClose = close;
    ++groups;
    i = close + 1;
  }
  if (lastClose != value.size() - 1) return false;
  out.innerRanks = groups - 1;
  std::size_t inner = lastOpen + 1;
  bool empty = true;
  for (std::size_t k = inner; k < lastClose; ++k)
    if (value[k] != ' ' && value[k] != ',') empty = false;
  if (empty) return true;  // "[]": the size is the number of elements present
  if (!ParseNumbers(value, inner, lastClose, ',', out.dims)) {
    out.dims.clear();
    return false;
  }
  out.sized = true;
  return true;
}

bool ParseArraySize(const std::string& value, std::vector<int>& dims) {
  dims.clear();
  std::size_t b = value.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  std::size_t e = value.find_last_not_of(" \t\r\n") + 1;
  // "* 3" leaves the first size to the content; treat it as unsized.
  if (value.find('*') != std::string::npos) return false;
  if (!ParseNumbers(value, b, e, ' ', dims)) {
    dims.clear();
    return false;
  }
  return true;
}

long long ElementCount(const std::vector<int>& dims) {
  if (dims.empty()) return 0;
  long long n = 1;
  for (int d : dims) {
    if (d < 0 || d > kMaxArrayElements) return -1;
    n *= d;
    if (n > kMaxArrayElements) return -1;
  }
  return n;
}

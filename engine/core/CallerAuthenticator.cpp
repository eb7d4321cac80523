// HTTP Basic credentials verified against the users file with crypt(3).
#include "engine/core/CallerAuthenticator.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <utility>

namespace {

// Standard base64 (RFC 4648) without line breaks; false on any other text.
bool DecodeBase64(const std::string& text, std::string* out) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out->clear();
  unsigned buffer = 0;
  int bits = 0;
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '=') --end;
  if (text.size() - end > 2) return false;
  for (size_t i = 0; i < end; ++i) {
    size_t value = alphabet.find(text[i]);
    if (value == std::string::npos) return false;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out->push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  return true;
}

// Compares without stopping at the first difference.
bool SameText(const char* a, const std::string& b) {
  size_t length = std::strlen(a);
  unsigned char difference = length == b.size() ? 0 : 1;
  for (size_t i = 0; i < length && i < b.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

bool VerifyPassword(const std::string& password, const std::string& hash) {
  // A hash field that is empty or a locked marker ("*", "!...") never verifies.
  if (hash.empty() || hash[0] == '*' || hash[0] == '!') return false;
  thread_local std::unique_ptr<crypt_data> scratch;
  if (!scratch) scratch.reset(new crypt_data());
  std::memset(scratch.get(), 0, sizeof(crypt_data));
  const char* computed = crypt_r(password.c_str(), hash.c_str(), scratch.get());
  bool ok = computed != nullptr && computed[0] != '*' && SameText(computed, hash);
  std::memset(scratch.get(), 0, sizeof(crypt_data));
  return ok;
}

// Control characters (NUL included) have no place in a name or password;
// a NUL would otherwise cut the password short inside crypt(3).
bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// How costly a hash method is to check, roughly: unknown names are checked
// against the costliest hash of the file, so no name answers faster than a
// real one.
int CostRank(const std::string& hash) {
  static const char* const kMethods[] = {"$1$", "$5$", "$6$", "$2", "$y$", "$gy$", "$7$"};
  static const int kRanks[] = {1, 2, 3, 4, 5, 5, 5};
  for (size_t i = 0; i < sizeof kRanks / sizeof kRanks[0]; ++i)
    if (hash.compare(0, std::strlen(kMethods[i]), kMethods[i]) == 0) return kRanks[i];
  return 0;
}

// The whole file, read only when it is a regular file: a FIFO or a device in
// its place would block every request. Checked on the open descriptor, so a
// swap between a stat and the open changes nothing.
bool ReadRegularFile(const std::string& path, std::string* text, struct stat* info) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool ok = fstat(fd, info) == 0 && S_ISREG(info->st_mode);
  text->clear();
  char buffer[8192];
  while (ok) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      break;
    }
    text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return ok;
}

std::vector<std::string> SplitRoles(const std::string& text) {
  std::vector<std::string> roles;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string role = text.substr(start, comma - start);
    while (!role.empty() && (role.back() == ' ' || role.back() == '\r')) role.pop_back();
    while (!role.empty() && role.front() == ' ') role.erase(role.begin());
    if (!role.empty()) roles.push_back(role);
    start = comma + 1;
  }
  return roles;
}

}  // namespace

CallerAuthenticator::CallerAuthenticator(std::string usersFile) : usersFile_(std::move(usersFile)) {}

void CallerAuthenticator::ReloadIfChanged() {
  struct stat info;
  // Not there, not a regular file or not readable: nobody verifies, and the
  // file is tried again on the next request.
  if (usersFile_.empty() || stat(usersFile_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    users_.clear();
    dummyHash_.clear();
    loaded_ = false;
    return;
  }
  if (loaded_ && info.st_mtim.tv_sec == modified_.tv_sec && info.st_mtim.tv_nsec == modified_.tv_nsec &&
      info.st_size == size_) {
    return;
  }
  std::string text;
  if (!ReadRegularFile(usersFile_, &text, &info)) {
    users_.clear();
    dummyHash_.clear();
    loaded_ = false;
    return;
  }
  std::map<std::string, User> users;
  std::string dummy;
  std::istringstream file(text);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find(':');
    if (first == std::string::npos || first == 0) continue;
    size_t second = line.find(':', first + 1);
    User user;
    user.hash = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) user.roles = SplitRoles(line.substr(second + 1));
    bool usable = !user.hash.empty() && user.hash[0] != '*' && user.hash[0] != '!';
    if (usable && (dummy.empty() || CostRank(user.hash) > CostRank(dummy))) dummy = user.hash;
    users[line.substr(0, first)] = std::move(user);
  }
  users_ = std::move(users);
  dummyHash_ = std::move(dummy);
  loaded_ = true;
  modified_ = info.st_mtim;
  size_ = info.st_size;
}

bool CallerAuthenticator::LookUp(const std::string& name, User* out) const {
  auto found = users_.find(name);
  if (found == users_.end()) {
    // An unknown name costs the same hashing as a known one, so the time of
    // the answer does not tell which names exist.
    out->hash = dummyHash_;
    out->roles.clear();
    return false;
  }
  *out = found->second;
  return true;
}

bool CallerAuthenticator::FindUser(const std::string& name, User* out) {
  // Guarded requests share the table; only a changed file takes it alone.
  struct stat info;
  bool present = !usersFile_.empty() && stat(usersFile_.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  {
    std::shared_lock<std::shared_mutex> read(lock_);
    bool current = present ? loaded_ && info.st_mtim.tv_sec == modified_.tv_sec &&
                                 info.st_mtim.tv_nsec == modified_.tv_nsec && info.st_size == size_
                           : !loaded_;
    if (current) return LookUp(name, out);
  }
  std::unique_lock<std::shared_mutex> write(lock_);
  ReloadIfChanged();
  return LookUp(name, out);
}

CallerAuthenticator::Outcome CallerAuthenticator::Check(const VelaChar* authorization,
                                                        const std::list<VelaString>& roles) {
  if (roles.empty()) return CALLER_ALLOWED;
  if (authorization == nullptr) return CALLER_UNAUTHENTICATED;

  std::string header = authorization;
  size_t at = 0;
  while (at < header.size() && header[at] == ' ') ++at;
  if (header.size() - at < 6 || strncasecmp(header.c_str() + at, "Basic ", 6) != 0) return CALLER_UNAUTHENTICATED;
  at += 6;
  while (at < header.size() && header[at] == ' ') ++at;
  size_t end = header.size();
  while (end > at && (header[end - 1] == ' ' || header[end - 1] == '\t')) --end;

  std::string credentials;
  if (!DecodeBase64(header.substr(at, end - at), &credentials)) return CALLER_UNAUTHENTICATED;
  size_t colon = credentials.find(':');
  if (colon == std::string::npos || colon == 0) return CALLER_UNAUTHENTICATED;
  if (HasControl(credentials)) {
    std::fill(credentials.begin(), credentials.end(), '\0');
    return CALLER_UNAUTHENTICATED;
  }
  std::string password = credentials.substr(colon + 1);
  User user;
  bool known = FindUser(credentials.substr(0, colon), &user);
  bool verified = VerifyPassword(password, user.hash) && known;
  std::fill(password.begin(), password.end(), '\0');
  std::fill(credentials.begin(), credentials.end(), '\0');
  if (!verified) return CALLER_UNAUTHENTICATED;

  for (const std::string& held : user.roles) {
    for (const VelaString& wanted : roles) {
      if (held == wanted) return CALLER_ALLOWED;
    }
  }
  return CALLER_FORBIDDEN;
}

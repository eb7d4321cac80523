// Copy, load, unlink.
#include "engine/core/PrivateLibraryCopy.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/SharedLibrary.h"

namespace {

// "lib.so" gives ".", "/lib.so" gives "/" and "/opt/x/lib.so" gives "/opt/x".
std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new empty file from `pattern` (ending in XXXXXX); -1 when none can be made.
int MakeFile(const std::string& pattern, std::string* made) {
  // mkostemp overwrites the X characters in place, so it needs a writable, NUL-terminated buffer
  // rather than the string itself.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) *made = name.data();
  return fd;
}

bool CopyAll(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // write may take fewer bytes than asked. If 4096 of 65536 go out, the next round sends the
    // remaining 61440 from buffer + 4096.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      // Zero progress counts as failure too, otherwise this loop could run forever.
      if (w <= 0) return false;
      done += w;
    }
  }
}

// Dependencies found through $ORIGIN still resolve when the copy sits
// beside the original, so that folder is tried first.
int MakeCopyFile(const std::string& path, std::string* copy) {
  // For /opt/x/libfoo.so in process 42 the pattern is /opt/x/.libfoo.so.vela-42-XXXXXX.
  std::string name = "/." + BaseOf(path) + ".vela-" + std::to_string(getpid()) + "-XXXXXX";
  int fd = MakeFile(FolderOf(path) + name, copy);
  if (fd >= 0) return fd;
  // An empty TMPDIR is treated like an unset one, and both lead to /tmp.
  const char* tmp = getenv("TMPDIR");
  return MakeFile(std::string(tmp && *tmp ? tmp : "/tmp") + name, copy);
}

// The loader's text with the copy's name replaced by the original's.
std::string Named(std::string text, const std::string& copy, const std::string& path) {
  for (std::string::size_type at; (at = text.find(copy)) != std::string::npos;) text.replace(at, copy.size(), path);
  return text;
}

}  // namespace

void* LoadPrivateLibraryCopy(const std::string& path, std::string* error) {
  int source = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) {
    *error = path + ": cannot open shared object file: " + strerror(errno);
    return nullptr;
  }
  struct stat info;
  // Checks the opened descriptor, not the path, so the file tested is the one copied even if the
  // path is replaced meanwhile. A directory can be opened for reading and is turned away here.
  if (fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(source);
    *error = path + ": not a regular file";
    return nullptr;
  }
  std::string copy;
  int target = MakeCopyFile(path, &copy);
  if (target < 0) {
    close(source);
    *error = path + ": no place for a private copy: " + strerror(errno);
    return nullptr;
  }
  bool copied = CopyAll(source, target);
  close(source);
  // Some file systems report a write error only on close, so a failed close makes the copy
  // unusable.
  if (close(target) != 0) copied = false;
  void* handle = nullptr;
  if (!copied) {
    *error = path + ": cannot copy the library: " + strerror(errno);
  } else {
    handle = LoadSharedLibrary(copy, error);
    if (!handle) *error = Named(*error, copy, path);
  }
  // Must follow the load, which opens the copy by name. It also runs after a failed copy or load,
  // so those leave no file either.
  unlink(copy.c_str());
  return handle;
}

// Whole-file read and crash-safe replacement (write, flush, rename, flush).
#include "engine/deploy/DescriptorFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "engine/deploy/WsddReader.h"

namespace {

// Reads errno, so it has to be called right after the failed call, before a close or another call
// can change it.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + strerror(errno);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text: if 4096 of 10000 bytes are accepted, the next round
    // starts at offset 4096. An interrupted call is repeated, and a result of 0 counts as failure
    // so that the loop cannot spin.
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason("cannot open", path);
    return false;
  }
  struct stat info;
  // Checks the opened descriptor rather than the path, so the file tested is the one that is read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = "not a regular file: " + path;
    close(fd);
    return false;
  }
  text->clear();
  char buffer[16384];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // *text may already hold part of the file at this point, so callers must not use it after a
    // false result.
    if (n < 0) {
      *error = Reason("cannot read", path);
      close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& text, std::string* error) {
  std::string folder = DescriptorFolder(path);
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  // The temporary file is in the target's folder because rename replaces atomically only within
  // one file system. For "conf/server.wsdd" the name starts with ".server.wsdd.new-".
  std::string pattern = folder + "/." + base + ".new-XXXXXX";
  // mkostemp writes the chosen name into its argument, so it needs a writable buffer with a
  // terminating null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Reason("cannot create a file in", folder);
    return false;
  }
  const std::string temporary(name.data());
  struct stat old;
  // An old mode of 0640 is carried over; without an old file the mode is 0644.
  mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  // Failing that, the file keeps mkostemp's owner-only mode: still usable.
  (void)fchmod(fd, mode);
  bool ok = true;
  if (!WriteAll(fd, text)) {
    *error = Reason("cannot write", temporary);
    ok = false;
  } else if (fsync(fd) != 0) {
    *error = Reason("cannot flush", temporary);
    ok = false;
  }
  // The file is closed even after an earlier failure, but the first error message is kept.
  if (close(fd) != 0 && ok) {
    *error = Reason("cannot close", temporary);
    ok = false;
  }
  // Comes only after the flush; otherwise a crash could leave the final name on a file whose
  // content never reached the disk.
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    *error = Reason("cannot rename over", path);
    ok = false;
  }
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

// What tells one version of a file from another at the same path: device,
// inode, size and modification time. Replacing a file (by rename or by
// writing over it) changes at least one of them.
#ifndef VELA_DEPLOY_FILEIDENTITY_H
#define VELA_DEPLOY_FILEIDENTITY_H

#include <sys/stat.h>

#include <string>

struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedNs = 0;

  // The identity of the file at `path` now (links followed); a missing file
  // has the identity "missing".
  static FileIdentity Of(const std::string& path) {
    FileIdentity identity;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return identity;
  }

  bool operator==(const FileIdentity& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

#endif

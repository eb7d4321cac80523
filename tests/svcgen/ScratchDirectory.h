// A fresh temporary directory for header fixtures, removed with its files.
#ifndef VELA_TESTS_SVCGEN_SCRATCHDIRECTORY_H
#define VELA_TESTS_SVCGEN_SCRATCHDIRECTORY_H

#include <string>

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // Writes `text` to `name` (which may contain subdirectories, created as
  // needed) and returns the full path.
  std::string Write(const std::string& name, const std::string& text) const;
  // Creates the subdirectory `name` and returns its full path.
  std::string MakeDirectory(const std::string& name) const;

 private:
  std::string path_;
};

#endif

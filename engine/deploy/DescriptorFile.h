// Reading a descriptor whole and replacing it so that a reader, or a process
// started after a crash, sees either the old file or the new one, never a
// part of either.
#ifndef VELA_DEPLOY_DESCRIPTORFILE_H
#define VELA_DEPLOY_DESCRIPTORFILE_H

#include <string>

// The whole content of the regular file at `path`; false with a reason.
bool ReadWholeFile(const std::string& path, std::string* text, std::string* error);

// Writes `text` to a new file in the folder of `path`, flushes it to disk,
// renames it over `path` and flushes the folder. The new file keeps the old
// one's permission bits. False with a reason when any step fails; `path` is
// then untouched and no temporary file is left behind.
bool ReplaceFileContents(const std::string& path, const std::string& text, std::string* error);

#endif

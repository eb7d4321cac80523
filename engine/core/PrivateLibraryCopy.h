// Loading a library from a private copy of its file. The dynamic linker maps
// the file it opens; a deployed file overwritten in place would change the
// code under a running process (which then dies of SIGBUS), and a file
// replaced at a path already loaded would not be loaded again. A copy that
// only this process knows avoids both: the copy is unlinked at once, so the
// mapping is the only thing that keeps it, and nothing is left behind.
#ifndef VELA_CORE_PRIVATELIBRARYCOPY_H
#define VELA_CORE_PRIVATELIBRARYCOPY_H

#include <string>

// Copies the library at `path` beside it (or, when its folder is not
// writable, to the temporary folder) and loads the copy. Returns the
// handle, or null with a reason in *error that names `path`.
void* LoadPrivateLibraryCopy(const std::string& path, std::string* error);

#endif

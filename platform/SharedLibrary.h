// Loading shared libraries by path and resolving their exports.
#ifndef VELA_PLATFORM_SHAREDLIBRARY_H
#define VELA_PLATFORM_SHAREDLIBRARY_H

#include <string>

// Loads the library at `path` with every symbol resolved at once and kept
// local to it. Returns the handle, or null with the loader's text in *error.
void* LoadSharedLibrary(const std::string& path, std::string* error);

// Address of the export `name` of a loaded library, or null with the
// loader's text in *error.
void* ResolveSharedSymbol(void* handle, const char* name, std::string* error);

// Unloads a library loaded by LoadSharedLibrary. Returns 0, or -1 with the
// loader's text in *error. A null handle is refused.
int UnloadSharedLibrary(void* handle, std::string* error);

#endif

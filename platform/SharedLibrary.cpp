// Shared-library loading on top of the dynamic linker.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace {

// Wraps dlopen, dlsym and dlclose so that a failure comes back as null or -1 plus a text. The
// functions clear any old linker error with dlerror before their call, so that StoreError reports
// this call's failure and not an earlier one. A null error pointer means the caller wants no text.
void StoreError(std::string* error, const char* fallback) {
  if (!error) return;
  const char* text = dlerror();
  *error = text ? text : fallback;
}

}  // namespace

void* LoadSharedLibrary(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "empty library path";
    return nullptr;
  }
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) StoreError(error, "library could not be loaded");
  return handle;
}

void* ResolveSharedSymbol(void* handle, const char* name, std::string* error) {
  if (!handle || !name) {
    if (error) *error = "no library or no symbol name";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle, name);
  if (!address) StoreError(error, "symbol not found");
  return address;
}

int UnloadSharedLibrary(void* handle, std::string* error) {
  if (!handle) {
    if (error) *error = "no library";
    return -1;
  }
  dlerror();
  // This drops one reference; the library stays mapped while other handles to it are open.
  if (dlclose(handle) != 0) {
    StoreError(error, "library could not be unloaded");
    return -1;
  }
  return 0;
}

/*
 * Thin wrapper over dlopen and dlsym.
 */
#include "util/system/shared_library.h"

#include <dlfcn.h>

namespace plok {

std::optional<SharedLibrary> SharedLibrary::open(const std::string& file_name) {
  // RTLD_NOW makes unresolved functions fail here, not at a later call.
  void* handle = ::dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const { return ::dlsym(handle_, name); }

}  // namespace plok

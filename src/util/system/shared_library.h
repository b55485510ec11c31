#pragma once
// A shared library loaded at run time, for what only a rare command needs: linked at start, such a
// library would cost every start its loading and relocation time and its memory.
#include <optional>
#include <string>

namespace plok {

class SharedLibrary {
 public:
  // Loads the library, or gives nothing when it cannot be loaded. It stays loaded until the
  // process ends, since functions taken from it may be kept anywhere.
  static std::optional<SharedLibrary> open(const std::string& file_name);

  // Points `function` at the named symbol; false (and a null pointer) when there is none.
  template <typename Function>
  bool resolve(const char* name, Function& function) const {
    function = reinterpret_cast<Function>(symbol(name));
    return function != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* symbol(const char* name) const;

  void* handle_;
};

}  // namespace plok

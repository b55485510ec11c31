#pragma once
// Finding a program on a search path, as a shell would before starting it.
#include <optional>
#include <string>
#include <string_view>

namespace plok {

// The first executable regular file called `name` in the colon-separated `search_path`
// (an empty entry means the current directory).
std::optional<std::string> find_executable(std::string_view name, std::string_view search_path);

}  // namespace plok

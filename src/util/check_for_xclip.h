#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "util/startup_exit.h"

namespace plok {

// The first executable regular file called `name` in the colon-separated `search_path`
// (an empty entry means the current directory).
std::optional<std::string> find_executable(std::string_view name, std::string_view search_path);

// The message to show when "xclip" is not on `search_path`; none when it is.
std::optional<StartupMessage> xclip_check(std::string_view search_path);

// Returns when "xclip" is on PATH; otherwise tells the user how to install it and exits.
void check_for_xclip();

}  // namespace plok

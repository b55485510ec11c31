#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "util/startup/startup_exit.h"

namespace plok {

// The message to show when "xclip" is not on `search_path`; none when it is.
std::optional<StartupMessage> xclip_check(std::string_view search_path);

// Returns when "xclip" is on PATH; otherwise tells the user how to install it and exits.
void check_for_xclip();

}  // namespace plok

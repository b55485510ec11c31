#pragma once
#include <string_view>

namespace plok {

// White space removed at both ends.
std::string_view trim(std::string_view text);

}  // namespace plok

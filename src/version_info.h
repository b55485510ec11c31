#pragma once
// The release version fixed at build time (generated version_info.cpp); "dev" without one.
#include <string_view>

namespace plok {
std::string_view build_version();
}  // namespace plok

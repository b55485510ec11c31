#pragma once
#include <string>

namespace plok {

// "This is plok - a handy editor (version 1.0.3)."; also the command line's description.
std::string get_version_info();

}  // namespace plok

#pragma once
// The documents of the Help menu, read anew each time: the embedded text, or in a build that
// embeds none the file of that name in the current directory.
#include <string>

namespace plok {

std::string get_readme();
std::string get_changelog();  // ends with one extra line break
std::string get_license();
std::string get_third_party_licenses();

}  // namespace plok

/*
 * Puts the build's version number into the program's one-line description.
 */
#include "util/documents/version.h"

#include "version_info.h"

namespace plok {

std::string get_version_info() {
  return "This is plok - a handy editor (version " + std::string(build_version()) + ").";
}

}  // namespace plok

/*
 * Tries the entries of a search path from left to right and returns the first candidate that is a
 * regular file this process may execute.
 */
#include "util/system/executable_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace plok {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> find_executable(std::string_view name, std::string_view search_path) {
  std::size_t start = 0;
  // The "<=" lets a trailing empty entry count: for "/bin:" the second round starts at 5, equal to
  // the size, and tries the bare name. The next start is 6, which ends the loop.
  while (start <= search_path.size()) {
    const std::size_t colon = std::min(search_path.find(':', start), search_path.size());
    const std::string_view dir = search_path.substr(start, colon - start);
    std::string candidate = dir.empty() ? std::string(name) : std::string(dir) + "/" + std::string(name);
    if (is_executable_file(candidate)) return candidate;
    start = colon + 1;
  }
  return std::nullopt;
}

}  // namespace plok

/*
 * Splits a trailing line and column off a path only when nothing exists under the full name, so an
 * existing "a:3" stays whole; two number parts are tried before one.
 */
#include "util/path_position.h"

#include <filesystem>

namespace plok {
namespace {

// Examines the link itself, so a dangling one counts as existing.
bool entry_exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The path before the last one or two ":NUMBER" parts, when there is one.
std::optional<PathPosition> split_suffix(const std::string& path) {
  const std::size_t last = path.rfind(':');
  // A colon at index 0 would leave an empty path, and last - 1 would wrap around.
  if (last == std::string::npos || last == 0) return std::nullopt;
  const std::size_t before = path.rfind(':', last - 1);
  if (before != std::string::npos && before > 0) {
    if (const auto place = parse_line_column(std::string_view(path).substr(before + 1))) {
      if (place->column && path.find_first_of(",", before + 1) == std::string::npos) {
        return PathPosition{path.substr(0, before), place};
      }
    }
  }
  const auto place = parse_line_column(std::string_view(path).substr(last + 1));
  // A column found in the last part alone means a comma form such as "a:1,2", which stays in the
  // path.
  if (!place || place->column) return std::nullopt;
  return PathPosition{path.substr(0, last), place};
}

}  // namespace

PathPosition split_path_position(const std::string& path) {
  if (path.empty() || entry_exists(path)) return {path, std::nullopt};
  return split_suffix(path).value_or(PathPosition{path, std::nullopt});
}

}  // namespace plok

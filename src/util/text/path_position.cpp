#include "util/text/path_position.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace plok {
namespace {

bool entry_exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The ways to read the path as "NAME:LINE:COLUMN" or "NAME:LINE", in that order.
std::vector<PathPosition> readings(const std::string& path) {
  std::vector<PathPosition> found;
  const std::size_t last = path.rfind(':');
  if (last == std::string::npos || last == 0) return found;
  const std::size_t before = path.rfind(':', last - 1);
  if (before != std::string::npos && before > 0 && path.find(',', before) == std::string::npos) {
    if (const auto place = parse_line_column(std::string_view(path).substr(before + 1))) {
      found.push_back({path.substr(0, before), place});
    }
  }
  const auto place = parse_line_column(std::string_view(path).substr(last + 1));
  if (place && !place->column) found.push_back({path.substr(0, last), place});
  return found;
}

}  // namespace

PathPosition split_path_position(const std::string& path) {
  if (path.empty() || entry_exists(path)) return {path, std::nullopt};
  const std::vector<PathPosition> found = readings(path);
  if (found.empty()) return {path, std::nullopt};
  // "notes:12:3" is line 3 of "notes:12" when that file exists, else line 12 of "notes".
  const auto existing = std::find_if(found.begin(), found.end(), [](const PathPosition& p) { return entry_exists(p.path); });
  return existing != found.end() ? *existing : found.front();
}

}  // namespace plok

#pragma once
// "PATH:LINE" and "PATH:LINE:COLUMN", as compilers, grep and linters print places in files.
#include <optional>
#include <string>

#include "util/text/line_column.h"

namespace plok {

struct PathPosition {
  std::string path;
  std::optional<LineColumn> place;
  bool operator==(const PathPosition&) const = default;
};

// Splits the place off the path, unless an entry of exactly that name exists: a file whose
// name really ends in ":12" is opened as itself.
PathPosition split_path_position(const std::string& path);

}  // namespace plok

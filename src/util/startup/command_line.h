#pragma once
// The command line: an optional path and three switches, in any order, and before the path the
// place to start at ("+LINE", "+LINE:COLUMN" or "+LINE,COLUMN"), as programs call an editor.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "util/text/line_column.h"

namespace plok {

struct CommandLine {
  std::string path;  // empty when none was given
  std::optional<LineColumn> place;  // from "+LINE[:COLUMN]"
  bool headless = false;
  bool print = false;
  bool update = false;
};

// Either the parsed command line, or the exit status after the parser has answered by itself:
// help and the version text go to `out` (status 0), a usage error with the usage line to `err` (status 2).
struct ParseResult {
  std::optional<CommandLine> command_line;
  int exit_status = 0;
};

// args[0] is the program name.
ParseResult parse_command_line(const std::vector<std::string>& args, std::ostream& out,
                               std::ostream& err);

}  // namespace plok

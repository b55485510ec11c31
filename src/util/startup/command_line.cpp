#include "util/startup/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>
#include <ostream>

#include "util/documents/version.h"

namespace plok {

namespace {

constexpr int USAGE_ERROR_STATUS = 2;

// "+LINE[:COLUMN]" counts as a place only when a path follows it; alone it stays a file name.
std::optional<LineColumn> place_argument(const std::string& argument) {
  if (!argument.starts_with('+')) return std::nullopt;
  return parse_line_column(std::string_view(argument).substr(1));
}

// True when an argument after `from` is a path rather than a switch.
bool path_follows(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator end) {
  for (auto it = std::next(from); it != end; ++it) {
    if (*it == "--") return std::next(it) != end;
    if (!it->starts_with('-')) return true;
  }
  return false;
}

// Takes the first place argument that has a path after it out of `args`.
std::optional<LineColumn> take_place(std::vector<std::string>& args) {
  for (auto it = args.begin(); it != args.end() && *it != "--"; ++it) {
    const auto place = place_argument(*it);
    if (!place) continue;
    if (!path_follows(it, args.end())) return std::nullopt;
    args.erase(it);
    return place;
  }
  return std::nullopt;
}

std::string usage_error_message(const CLI::App* app, const CLI::Error& error) {
  return CLI::Formatter().make_usage(app, app->get_name()) + app->get_name() + ": error: " +
         error.what() + "\n";
}

}  // namespace

ParseResult parse_command_line(const std::vector<std::string>& args, std::ostream& out,
                               std::ostream& err) {
  CommandLine result;
  CLI::App app{get_version_info(), "plok"};
  app.add_option("path", result.path, "file path");
  app.add_flag("--headless", result.headless, "bypass clipboard check")->disable_flag_override();
  app.add_flag("--print", result.print, "print syntax highlighted text and exit")
      ->disable_flag_override();
  app.add_flag("--update", result.update, "update to latest version")->disable_flag_override();
  app.set_version_flag("--version", get_version_info(), "print the version and exit");
  app.failure_message(usage_error_message);
  app.footer("Start at a line with +LINE[:COLUMN] before the path, or PATH:LINE[:COLUMN].");

  std::vector<std::string> arguments(args.begin() + std::min<std::size_t>(1, args.size()), args.end());
  result.place = take_place(arguments);
  // CLI11 consumes the arguments back to front.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, out, err);
    return {std::nullopt, status == 0 ? 0 : USAGE_ERROR_STATUS};
  }
  return {result, 0};
}

}  // namespace plok

/*
 * Turns the program's arguments into a CommandLine, or into an exit status when parsing ends
 * early. Help and version output reach the same catch block as mistakes, because CLI11 reports
 * them all as exceptions.
 */
#include "util/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

#include "util/version.h"

namespace plok {

namespace {

constexpr int USAGE_ERROR_STATUS = 2;

std::string usage_error_message(const CLI::App* app, const CLI::Error& error) {
  return CLI::Formatter().make_usage(app, app->get_name()) + app->get_name() + ": error: " +
         error.what() + "\n";
}

}  // namespace

// The first argument is taken as the program's name and skipped; an empty list is accepted too.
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

  // CLI11 consumes the arguments back to front.
  std::vector<std::string> reversed(args.begin() + std::min<std::size_t>(1, args.size()), args.end());
  std::reverse(reversed.begin(), reversed.end());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, out, err);
    // Status 0 here means help or version text was printed, so there is still no command line to
    // run. Every other CLI11 status becomes 2.
    return {std::nullopt, status == 0 ? 0 : USAGE_ERROR_STATUS};
  }
  return {result, 0};
}

}  // namespace plok

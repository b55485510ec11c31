// Entry point: command line, start-up checks, then the full-screen editor.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "globals.h"
#include "main_screen.h"
#include "styles/merged_styles.h"
#include "util/startup/check_for_file.h"
#include "util/startup/check_for_terminal.h"
#include "util/startup/check_for_xclip.h"
#include "util/startup/command_line.h"
#include "util/startup/print_text.h"
#include "util/text/path_position.h"
#include "util/update/update.h"

namespace {

std::string base_name(const std::string& path) {
  // "/tmp/a.txt" gives "a.txt"; a path without a slash is returned whole.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int run(int argc, char** argv) {
  using namespace plok;
  const ParseResult parsed =
      parse_command_line(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
  // Without a command line there is nothing to run, and the parser has already chosen the exit
  // status.
  if (!parsed.command_line) return parsed.exit_status;
  const CommandLine& options = *parsed.command_line;

  if (options.update) {
    // A status from update ends the program; an empty result lets the start go on.
    if (const auto status = update(update_settings(), std::cin, std::cout, std::cerr)) return *status;
  }
  const PathPosition target = split_path_position(options.path);
  globals.file_path = target.path;
  if (!options.headless) check_for_xclip();
  check_for_file(options.print);
  // Printing ends here, before the terminal check and before the text is loaded for editing.
  if (options.print) {
    print_text(globals.file_path, get_print_style());
    return 0;
  }
  check_for_terminal(globals.file_path);
  globals.file_name = base_name(globals.file_path);
  // Has to be set before the main screen is built, which fills the buffer from it, picks the lexer
  // by it and turns the start place into an index with it.
  globals.saved_text = text_to_edit(globals.file_path);

  // A place given as an option wins over one split off the path.
  return run_main_screen(options.place ? options.place : target.place);
}

}  // namespace

int main(int argc, char** argv) {
  // Stays 1 when run throws, since the assignment below is then never reached.
  int status = 1;
  try {
    status = run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "plok: " << error.what() << std::endl;
  }
  // Background threads are never joined: end without running destructors under their feet.
  std::cout.flush();
  // _Exit need not flush the C streams, so that is done by hand first.
  std::fflush(nullptr);
  std::_Exit(status);
}

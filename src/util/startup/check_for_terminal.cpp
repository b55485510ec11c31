/*
 * Gathers facts about the terminal from the process, leaves the decision to a function that reads
 * only its arguments, and ends the process if that returns a message.
 */
#include "util/startup/check_for_terminal.h"

#include <unistd.h>

#include <cstdlib>

namespace plok {

std::optional<StartupMessage> terminal_check(const TerminalFacts& facts, const std::string& path) {
  const std::string print_hint = "    plok " + path + " --print";
  if (!facts.input_is_terminal || !facts.output_is_terminal) {
    return StartupMessage{message_lines({"I need a terminal to run in: standard input and output must be one.",
                                         "To print the file instead, run:", "", print_hint, ""}),
                          1};
  }
  // An unset TERM passes, since an empty optional never equals a string.
  if (facts.term == "dumb") {
    return StartupMessage{message_lines({"This terminal (TERM=dumb) can't show the editor.",
                                         "Run me in a terminal with colours, or print the file:", "", print_hint, ""}),
                          1};
  }
  return std::nullopt;
}

void check_for_terminal(const std::string& path) {
  TerminalFacts facts;
  facts.input_is_terminal = ::isatty(STDIN_FILENO) == 1;
  facts.output_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  // Null means TERM is unset; building a string from it would be undefined behaviour.
  if (const char* term = std::getenv("TERM")) facts.term = term;
  if (const auto message = terminal_check(facts, path)) exit_with(*message);
}

}  // namespace plok

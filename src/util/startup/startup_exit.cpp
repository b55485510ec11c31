/*
 * Builds start-up messages and ends the process with them; an empty entry becomes a blank line.
 */
#include "util/startup/startup_exit.h"

#include <cstdlib>
#include <iostream>

namespace plok {

std::string message_lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text.append(line);
    text.push_back('\n');
  }
  return text;
}

void exit_with(const StartupMessage& message) {
  std::cout << message.text << std::flush;
  // Static destructors run, but not those of the callers' locals.
  std::exit(message.status);
}

}  // namespace plok

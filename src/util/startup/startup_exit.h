#pragma once
// What a start-up check tells the user before the screen exists, and how the process then ends.
#include <initializer_list>
#include <string>
#include <string_view>

namespace plok {

struct StartupMessage {
  std::string text;  // whole lines, each ending in "\n"
  int status = 0;
};

// Joins the lines, each followed by a line end.
std::string message_lines(std::initializer_list<std::string_view> lines);

// Prints the message on standard output and ends the process with its status.
[[noreturn]] void exit_with(const StartupMessage& message);

}  // namespace plok

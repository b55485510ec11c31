#pragma once
// The editor draws full-screen with escape sequences and reads keys from a terminal in raw mode:
// without a terminal on both ends, or in one that shows escape sequences as text, it would only
// leave garbage behind.
#include <optional>
#include <string>
#include <string_view>

#include "util/startup/startup_exit.h"

namespace plok {

struct TerminalFacts {
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  std::optional<std::string> term;  // TERM, when set
};

// The message to show when the editor cannot run here; none when it can.
std::optional<StartupMessage> terminal_check(const TerminalFacts& facts, const std::string& path);

// Returns when standard input and output are a terminal that can show the editor; otherwise
// says so, suggests print mode and exits with status 1.
void check_for_terminal(const std::string& path);

}  // namespace plok

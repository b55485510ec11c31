#pragma once
// Runs a program with pipes for its standard streams, for checks that need stdout and stderr apart.
#include <chrono>
#include <string>

#include "command.h"
#include "test_deadline.h"

namespace e2e {

struct CapturedRun {
  std::string out;
  std::string err;
  ExitStatus status;  // not ended (and killed) when the deadline passed
};

CapturedRun run_captured(const Command& command, const std::string& input = "",
                         std::chrono::milliseconds deadline = test_support::DEADLINE);

}  // namespace e2e

/*
 * Turns a Command into the null-terminated pointer arrays that exec calls take, and a wait status
 * into an ExitStatus that tests can compare and print.
 */
#include "command.h"

#include <sys/wait.h>

#include <cstring>

namespace e2e {

ExecArgs::ExecArgs(const Command& command) : cwd_(command.cwd.string()) {
  storage_.reserve(command.argv.size() + command.env.size());
  for (const auto& arg : command.argv) storage_.push_back(arg);
  for (const auto& entry : command.env) storage_.push_back(entry);
  const auto argc = command.argv.size();
  // Pointers are taken only now that storage_ is full: a string moved by a growing vector would
  // leave them dangling.
  for (std::size_t i = 0; i < storage_.size(); ++i) {
    (i < argc ? argv_ : envp_).push_back(storage_[i].data());
  }
  argv_.push_back(nullptr);
  envp_.push_back(nullptr);
}

ExitStatus ExitStatus::from_wait_status(int status) {
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status), 0};
  if (WIFSIGNALED(status)) return {false, -1, WTERMSIG(status)};
  return {};
}

std::string describe(const ExitStatus& status) {
  if (status.exited) return "exit status " + std::to_string(status.code);
  if (status.signal != 0) return std::string("killed by ") + strsignal(status.signal);
  return "not ended";
}

}  // namespace e2e

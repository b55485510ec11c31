#pragma once
// A child process whose controlling terminal is the slave side of a fresh pseudo-terminal.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "command.h"

namespace e2e {

struct TermSize {
  int rows = 24;
  int cols = 80;
};

class PtyProcess {
 public:
  PtyProcess(const Command& command, TermSize size);
  ~PtyProcess();  // kills the child if it still runs
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  void write(std::string_view bytes) const;
  // Bytes that arrive within `timeout` ("" when none); nullopt once the slave side is closed.
  std::optional<std::string> read_some(std::chrono::milliseconds timeout);
  // The kernel sends SIGWINCH to the child's foreground process group.
  void resize(TermSize size) const;
  void send_signal(int signal) const;
  // Closes the master side, as a terminal window that is closed or a dropped connection does.
  void hang_up();
  // The exit status once the child has ended; collected at most once.
  std::optional<ExitStatus> poll_exit();
  pid_t pid() const { return pid_; }
  // The terminal's local mode flags (ICANON, ECHO, ...), as the program left them.
  unsigned local_flags() const;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

}  // namespace e2e

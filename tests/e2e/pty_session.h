#pragma once
// The program running in a pseudo-terminal of a given size, its output rendered by a virtual
// screen. Every wait is a condition polled until a deadline; output is read only while waiting.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "command.h"
#include "pty_process.h"
#include "test_deadline.h"
#include "virtual_screen.h"

namespace e2e {

using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds DEFAULT_DEADLINE = test_support::DEADLINE;

class PtySession {
 public:
  PtySession(const Command& command, TermSize size);

  void type(std::string_view bytes) const { process_.write(bytes); }
  // Resizes the terminal and the virtual screen; the child gets SIGWINCH.
  void resize(TermSize size);
  void send_signal(int signal) const { process_.send_signal(signal); }
  void hang_up() {
    process_.hang_up();
    closed_ = true;
  }

  // Reads output until `condition` holds for the screen; false at the deadline or when the
  // program has closed the terminal without it holding. The condition is only looked at between
  // frames: a frame the program has begun (synchronized output) but not yet finished is a
  // picture no terminal shows.
  bool wait_for(const std::function<bool(const VirtualScreen&)>& condition,
                std::chrono::milliseconds deadline = DEFAULT_DEADLINE);
  // Some row contains `text`.
  bool wait_for_text(std::string_view text, std::chrono::milliseconds deadline = DEFAULT_DEADLINE);
  // Reads output until the raw stream contains `bytes`.
  bool wait_for_output(std::string_view bytes, std::chrono::milliseconds deadline = DEFAULT_DEADLINE);
  // Reads all output until the program ends; nullopt at the deadline.
  std::optional<ExitStatus> wait_exit(std::chrono::milliseconds deadline = DEFAULT_DEADLINE);
  // Whether the program is still running after reading whatever output is pending.
  bool running();

  const VirtualScreen& screen() const { return screen_; }
  // Everything the program wrote, unchanged.
  const std::string& output() const { return output_; }
  // The output with the terminal's CR LF turned back into LF, for comparing printed lines.
  std::string output_lines() const;
  // The screen and the amount of output, for failure messages.
  std::string report() const;
  pid_t pid() const { return process_.pid(); }
  unsigned local_flags() const { return process_.local_flags(); }

 private:
  // One read of at most `timeout`: the number of bytes read, nullopt once the terminal is closed.
  std::optional<std::size_t> pump(std::chrono::milliseconds timeout);
  void drain();
  // Follows the frame markers in the output appended from `from` on.
  void track_frames(std::size_t from);

  PtyProcess process_;
  VirtualScreen screen_;
  std::string output_;
  bool closed_ = false;
  bool inside_frame_ = false;
};

}  // namespace e2e

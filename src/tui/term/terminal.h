#pragma once
// The controlling terminal in full-screen mode for the lifetime of the object: raw input, the
// alternate screen, hidden cursor, mouse reporting and bracketed paste. Every set-up step
// registers the action that undoes it; the terminal is put back on destruction, on SIGINT,
// SIGTERM and SIGHUP, on a fatal signal and on an uncaught exception.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tui {

struct Size {
  int width = 80;
  int height = 24;
  bool operator==(const Size&) const = default;
};

class Terminal {
 public:
  // Throws std::system_error when in_fd is not a terminal. Only one may exist at a time.
  explicit Terminal(int in_fd = 0, int out_fd = 1);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Size size() const;  // 80x24 when the terminal does not say
  void write(std::string_view bytes);
  int input_fd() const { return in_fd_; }

  // The character encoding of the user's locale, e.g. "UTF-8".
  static std::string output_encoding();

 private:
  void step(std::string_view enable, std::string_view disable);
  void enter_raw_mode();
  void install_handlers();
  void restore();

  int in_fd_;
  int out_fd_;
  std::vector<std::function<void()>> undo_;  // run in reverse order
  std::string restore_bytes_;                // what undoes the output steps, newest first
};

// Blocking write of all bytes, retrying after interruptions and partial writes. False on error.
bool write_all(int fd, std::string_view bytes);

}  // namespace tui

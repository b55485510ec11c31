#pragma once
// Turns the bytes a terminal sends into key presses. No I/O: the caller feeds bytes with the
// time they arrived and calls timeout() once deadline() has passed, so a lone Escape (or a
// sequence cut short) is reported when nothing follows it in time.
//
// Escape followed by bytes that are not a known sequence (which includes Alt+key, sent as Escape
// and the key) gives the Escape key and then the following bytes as ordinary presses, so that
// whoever handles Escape can see what came with it. Presses returned by one call arrived together.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/term/key.h"

namespace tui {

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  explicit InputDecoder(std::chrono::milliseconds escape_timeout = std::chrono::milliseconds(50));

  void set_escape_timeout(std::chrono::milliseconds timeout) { escape_timeout_ = timeout; }
  // How long a bracketed paste may pause before what has arrived is delivered without its end.
  void set_paste_timeout(std::chrono::milliseconds timeout) { paste_timeout_ = timeout; }

  // The presses completed by these bytes. Input still pending from an earlier feed whose deadline
  // has passed by `now` is flushed first, as timeout() would have done; call timeout() before
  // feed() to receive those presses separately.
  std::vector<KeyPress> feed(std::string_view bytes, Clock::time_point now);

  // When timeout() must be called, if anything is pending.
  std::optional<Clock::time_point> deadline() const;

  // Flushes what is pending once the deadline has passed; before it, returns nothing.
  std::vector<KeyPress> timeout(Clock::time_point now);

 private:
  void decode(std::vector<KeyPress>& out, bool final);
  bool finish_paste(std::vector<KeyPress>& out);
  void deliver_paste(std::vector<KeyPress>& out, std::string text);
  std::vector<KeyPress> flush();

  std::chrono::milliseconds escape_timeout_;
  std::chrono::milliseconds paste_timeout_{2000};
  Clock::time_point last_input_{};
  std::string pending_;       // undecoded bytes outside a paste
  bool in_paste_ = false;
  std::string paste_;         // bytes inside a paste, possibly ending in part of the end marker
  std::size_t paste_scanned_ = 0;
};

}  // namespace tui

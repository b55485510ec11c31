#include "pty_session.h"

#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds POLL_STEP = 20ms;
// A frame starts with CSI ?2026h and ends with CSI ?2026l.
constexpr std::string_view FRAME_MARKER = "\x1b[?2026";
constexpr std::size_t FRAME_MARKER_SIZE = FRAME_MARKER.size() + 1;

}  // namespace

PtySession::PtySession(const Command& command, TermSize size)
    : process_(command, size), screen_(size, [this](std::string_view reply) { process_.write(reply); }) {}

void PtySession::resize(TermSize size) {
  screen_.resize(size);
  process_.resize(size);
}

std::optional<std::size_t> PtySession::pump(std::chrono::milliseconds timeout) {
  if (closed_) return std::nullopt;
  const auto bytes = process_.read_some(timeout);
  if (!bytes) {
    closed_ = true;
    return std::nullopt;
  }
  const std::size_t from = output_.size();
  output_ += *bytes;
  screen_.feed(*bytes);
  track_frames(from);
  return bytes->size();
}

void PtySession::track_frames(std::size_t from) {
  // A marker may straddle two reads; one that is complete lies wholly behind the old end less
  // its own size, so none is counted twice.
  std::size_t at = output_.find(FRAME_MARKER, from >= FRAME_MARKER_SIZE - 1 ? from - (FRAME_MARKER_SIZE - 1) : 0);
  for (; at != std::string::npos && at + FRAME_MARKER_SIZE <= output_.size(); at = output_.find(FRAME_MARKER, at + 1)) {
    const char mode = output_[at + FRAME_MARKER.size()];
    if (mode == 'h') inside_frame_ = true;
    if (mode == 'l') inside_frame_ = false;
  }
}

void PtySession::drain() {
  while (pump(0ms).value_or(0) > 0) {
  }
}

bool PtySession::wait_for(const std::function<bool(const VirtualScreen&)>& condition,
                          std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  const auto holds = [&] { return !inside_frame_ && condition(screen_); };
  while (!holds()) {
    if (Clock::now() >= until) return false;
    if (!pump(POLL_STEP)) return condition(screen_);  // closed: what it left is all there is
  }
  return true;
}

bool PtySession::wait_for_text(std::string_view text, std::chrono::milliseconds deadline) {
  return wait_for([text](const VirtualScreen& screen) { return screen.row_containing(text).has_value(); }, deadline);
}

bool PtySession::wait_for_output(std::string_view bytes, std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  while (output_.find(bytes) == std::string::npos) {
    if (Clock::now() >= until || !pump(POLL_STEP)) return output_.find(bytes) != std::string::npos;
  }
  return true;
}

std::optional<ExitStatus> PtySession::wait_exit(std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  for (;;) {
    if (const auto status = process_.poll_exit()) {
      drain();  // output written just before the exit may still sit in the terminal
      return status;
    }
    if (Clock::now() >= until) return std::nullopt;
    if (!pump(POLL_STEP)) std::this_thread::sleep_for(POLL_STEP);  // closed, exit not yet reaped
  }
}

bool PtySession::running() {
  drain();
  return !process_.poll_exit();
}

std::string PtySession::output_lines() const {
  std::string lines;
  lines.reserve(output_.size());
  for (std::size_t i = 0; i < output_.size(); ++i) {
    if (output_[i] == '\r' && i + 1 < output_.size() && output_[i + 1] == '\n') continue;
    lines += output_[i];
  }
  return lines;
}

std::string PtySession::report() const {
  return "screen:\n" + screen_.dump() + "output: " + std::to_string(output_.size()) + " bytes";
}

}  // namespace e2e

#include "pty_session.h"

#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollStep = 20ms;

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
  output_ += *bytes;
  screen_.feed(*bytes);
  return bytes->size();
}

void PtySession::drain() {
  while (pump(0ms).value_or(0) > 0) {
  }
}

bool PtySession::wait_for(const std::function<bool(const VirtualScreen&)>& condition,
                          std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  while (!condition(screen_)) {
    if (Clock::now() >= until || !pump(kPollStep)) return condition(screen_);
  }
  return true;
}

bool PtySession::wait_for_text(std::string_view text, std::chrono::milliseconds deadline) {
  return wait_for([text](const VirtualScreen& screen) { return screen.row_containing(text).has_value(); }, deadline);
}

bool PtySession::wait_for_output(std::string_view bytes, std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  while (output_.find(bytes) == std::string::npos) {
    if (Clock::now() >= until || !pump(kPollStep)) return output_.find(bytes) != std::string::npos;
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
    if (!pump(kPollStep)) std::this_thread::sleep_for(kPollStep);  // closed, exit not yet reaped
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

#include "tui/widgets/line_state_pass.h"

#include "tui/widgets/background_priority.h"
#include "tui/widgets/sequential_lines.h"

namespace tui {
namespace {

constexpr std::size_t STATES_PER_BATCH = 64;  // published together: about 4,000 lines
constexpr auto QUIET_AFTER_DRAWING = std::chrono::milliseconds(30);
constexpr std::size_t LINES_BETWEEN_LOOKS = 16;  // lines lexed between two looks at the clock
// After a wait the pass goes on for this many lines whatever the UI does: one that draws without
// a pause (a long line's catch-up) must not hold it off for good.
constexpr std::size_t LINES_AFTER_A_WAIT = 1024;

}  // namespace

LineStatePass::LineStatePass(std::function<void()> covered)
    : covered_(std::move(covered)), thread_([this] { run(); }) {}

LineStatePass::~LineStatePass() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    ++generation_;
  }
  wake_.notify_one();
  thread_.join();
}

void LineStatePass::restart(const Text& text, LineLexerPtr lexer, std::size_t changed_row) {
  {
    const std::lock_guard lock(mutex_);
    if (lexer != lexer_) {
      states_.clear();
      earlier_ = {};
    } else {
      // The state at the start of the changed row still holds.
      const std::size_t kept = std::min(states_.size(), changed_row / EVERY + 1);
      keep_earlier_states(text, kept);
      states_.resize(kept);
    }
    complete_ = false;
    text_ = text;
    lexer_ = std::move(lexer);
    ++generation_;
    work_ = true;
  }
  wake_.notify_one();
}

// Typing changes no row count: the rows after the edit keep their characters, and once the
// lexer's state at one of them is the same as before, so is every state after it.
void LineStatePass::keep_earlier_states(const Text& text, std::size_t kept) {
  if (text.line_count() != text_.line_count()) {
    earlier_ = {};
    return;
  }
  const std::size_t same_end = std::min(text_.common_suffix_length(text), std::min(text.size(), text_.size()));
  const std::size_t edited_until = text.row_of(text.size() - same_end);
  if (!earlier_.states) {
    if (states_.size() <= kept) return;  // nothing after the edit to take back
    earlier_.states = std::make_shared<const std::vector<LineLexer::StatePtr>>(std::move(states_));
    states_.assign(earlier_.states->begin(), earlier_.states->begin() + static_cast<std::ptrdiff_t>(kept));
    earlier_.complete = complete_;
    earlier_.edited_until = edited_until;
  } else {
    earlier_.edited_until = std::max(earlier_.edited_until, edited_until);
  }
}

std::optional<std::pair<std::size_t, LineLexer::StatePtr>> LineStatePass::state_before(std::size_t row) const {
  const std::lock_guard lock(mutex_);
  if (states_.empty()) return std::nullopt;
  const std::size_t index = std::min(row / EVERY, states_.size() - 1);
  return std::pair{index * EVERY, states_[index]};
}

std::size_t LineStatePass::covered_rows() const {
  const std::lock_guard lock(mutex_);
  return covered_rows_locked();
}

std::size_t LineStatePass::covered_rows_locked() const {
  if (complete_) return static_cast<std::size_t>(-1);
  return states_.empty() ? 0 : (states_.size() - 1) * EVERY + 1;
}

void LineStatePass::notify_when_covered(std::size_t row) {
  const std::lock_guard lock(mutex_);
  notify_row_ = row;
}

void LineStatePass::yield_to_ui() {
  const auto until = std::chrono::steady_clock::now() + QUIET_AFTER_DRAWING;
  quiet_until_.store(until.time_since_epoch().count(), std::memory_order_relaxed);
}

bool LineStatePass::wait_while_ui_draws() const {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until{Clock::duration(quiet_until_.load(std::memory_order_relaxed))};
  if (Clock::now() >= until) return false;
  std::this_thread::sleep_until(until);
  return true;
}

void LineStatePass::run() {
  lower_this_threads_priority();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || work_; });
    if (stop_) return;
    work_ = false;
    const std::uint64_t generation = generation_;
    const Text text = text_;
    const LineLexerPtr lexer = lexer_;
    if (states_.empty()) states_.push_back(lexer->initial_state());
    const std::size_t index = states_.size() - 1;
    LineLexer::StatePtr state = states_.back();
    const Earlier earlier = earlier_;
    lock.unlock();
    lex_from(generation, text, lexer, index, std::move(state), earlier);
    lock.lock();
  }
}

void LineStatePass::lex_from(std::uint64_t generation, const Text& text, const LineLexerPtr& lexer,
                             std::size_t index, LineLexer::StatePtr state, const Earlier& earlier) {
  const std::size_t rows = text.line_count();
  std::size_t row = index * EVERY;
  SequentialLines lines(text, row);
  std::vector<LineLexer::StatePtr> batch;
  std::size_t next_look = row;
  while (row < rows) {
    if (row >= next_look) next_look = row + (wait_while_ui_draws() ? LINES_AFTER_A_WAIT : LINES_BETWEEN_LOOKS);
    auto [fragments, next] = lexer->lex_line(lines.next(), state);
    state = next ? std::move(next) : lexer->initial_state();
    ++row;
    if (row % EVERY == 0 && row < rows) {
      batch.push_back(state);
      const std::size_t at = row / EVERY;
      if (earlier.usable_at(at) && (*earlier.states)[at]->equals(*state) &&
          !publish(generation, batch, false, at)) {
        return;
      }
    }
    if (batch.size() == STATES_PER_BATCH && !publish(generation, batch, false)) return;
  }
  publish(generation, batch, true);
}

bool LineStatePass::publish(std::uint64_t generation, std::vector<LineLexer::StatePtr>& batch, bool done,
                            std::optional<std::size_t> rejoined) {
  bool notify = false;
  bool spliced = false;
  {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return false;  // restarted or stopping: this work is stale
    states_.insert(states_.end(), batch.begin(), batch.end());
    complete_ = done;
    if (done) earlier_ = {};  // the next edit starts from these states
    if (rejoined && earlier_.states && states_.size() == *rejoined + 1) {
      const auto rest = earlier_.states->begin() + static_cast<std::ptrdiff_t>(*rejoined + 1);
      states_.insert(states_.end(), rest, earlier_.states->end());
      complete_ = earlier_.complete;
      work_ = !complete_;  // an earlier pass that had not finished goes on from its last state
      earlier_ = {};
      spliced = true;
    }
    if (notify_row_ && covered_rows_locked() > *notify_row_) {
      notify_row_.reset();
      notify = true;
    }
  }
  batch.clear();
  if (notify && covered_) covered_();
  return !spliced;
}

}  // namespace tui

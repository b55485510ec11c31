#include "tui/widgets/line_state_pass.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tui/widgets/sequential_lines.h"

namespace tui {
namespace {

constexpr std::size_t kStatesPerBatch = 64;  // published together: about 4,000 lines

// The pass only uses time the program does not need for answering keys.
void lower_this_threads_priority() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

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
    } else {
      // The state at the start of the changed row still holds.
      states_.resize(std::min(states_.size(), changed_row / kEvery + 1));
    }
    complete_ = false;
    text_ = text;
    lexer_ = std::move(lexer);
    ++generation_;
    work_ = true;
  }
  wake_.notify_one();
}

std::optional<std::pair<std::size_t, LineLexer::StatePtr>> LineStatePass::state_before(std::size_t row) const {
  const std::lock_guard lock(mutex_);
  if (states_.empty()) return std::nullopt;
  const std::size_t index = std::min(row / kEvery, states_.size() - 1);
  return std::pair{index * kEvery, states_[index]};
}

std::size_t LineStatePass::covered_rows() const {
  const std::lock_guard lock(mutex_);
  return covered_rows_locked();
}

std::size_t LineStatePass::covered_rows_locked() const {
  if (complete_) return static_cast<std::size_t>(-1);
  return states_.empty() ? 0 : (states_.size() - 1) * kEvery + 1;
}

void LineStatePass::notify_when_covered(std::size_t row) {
  const std::lock_guard lock(mutex_);
  notify_row_ = row;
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
    lock.unlock();
    lex_from(generation, text, lexer, index, std::move(state));
    lock.lock();
  }
}

void LineStatePass::lex_from(std::uint64_t generation, const Text& text, const LineLexerPtr& lexer,
                             std::size_t index, LineLexer::StatePtr state) {
  const std::size_t rows = text.line_count();
  std::size_t row = index * kEvery;
  SequentialLines lines(text, row);
  std::vector<LineLexer::StatePtr> batch;
  while (row < rows) {
    auto [fragments, next] = lexer->lex_line(lines.next(), state);
    state = next ? std::move(next) : lexer->initial_state();
    ++row;
    if (row % kEvery == 0 && row < rows) batch.push_back(state);
    if (batch.size() == kStatesPerBatch && !publish(generation, batch, false)) return;
  }
  publish(generation, batch, true);
}

bool LineStatePass::publish(std::uint64_t generation, std::vector<LineLexer::StatePtr>& batch, bool done) {
  bool notify = false;
  {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return false;  // restarted or stopping: this work is stale
    states_.insert(states_.end(), batch.begin(), batch.end());
    complete_ = done;
    if (notify_row_ && covered_rows_locked() > *notify_row_) {
      notify_row_.reset();
      notify = true;
    }
  }
  batch.clear();
  if (notify && covered_) covered_();
  return true;
}

}  // namespace tui

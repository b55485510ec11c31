#include "tui/widgets/line_point_pass.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace tui {
namespace {

// The lexer may have looked a little ahead of a point: an edit drops the points this close
// before it too.
constexpr std::size_t POINT_MARGIN = 1024;
// The lexer reports points about this often; the last one of a step is kept.
constexpr std::size_t REPORT_EVERY = LinePointPass::STEP / 4;

void lower_this_threads_priority() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

}  // namespace

LinePointPass::LinePointPass(std::function<void()> reached)
    : reached_(std::move(reached)), thread_([this] { run(); }) {}

LinePointPass::~LinePointPass() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    ++generation_;
  }
  wake_.notify_one();
  thread_.join();
}

bool LinePointPass::same_line(std::size_t row, const LineLexerPtr& lexer,
                              const LineLexer::StatePtr& start_state) const {
  return job_.lexer == lexer && job_.row == row && job_.start_state && job_.start_state->equals(*start_state);
}

void LinePointPass::start_work() {
  complete_ = false;
  ++generation_;
  work_ = true;
  wake_.notify_one();
}

void LinePointPass::want(const Text& text, std::size_t row, const LineLexerPtr& lexer,
                         const LineLexer::StatePtr& start_state, std::size_t column) {
  const std::lock_guard lock(mutex_);
  if (!same_line(row, lexer, start_state)) {
    job_ = {text, row, lexer, start_state};
    points_.clear();
    start_work();
  }
  wanted_ = column;
  const bool reached = complete_ || (!points_.empty() && points_.rbegin()->first + STEP >= column);
  notify_ = !reached;
}

void LinePointPass::edited(const Text& text, std::size_t row, std::size_t column) {
  const std::lock_guard lock(mutex_);
  if (!job_.lexer || row > job_.row) return;
  if (row < job_.row) {
    job_ = {};
    points_.clear();
    ++generation_;  // the run for the old line stops
    return;
  }
  points_.erase(points_.lower_bound(column > POINT_MARGIN ? column - POINT_MARGIN : 0), points_.end());
  job_.text = text;
  start_work();
}

std::optional<std::pair<std::size_t, LineLexer::StatePtr>> LinePointPass::point_before(
    std::size_t row, const LineLexer::StatePtr& start_state, std::size_t column) const {
  const std::lock_guard lock(mutex_);
  if (!job_.lexer || !same_line(row, job_.lexer, start_state)) return std::nullopt;
  const auto it = points_.upper_bound(column);
  if (it == points_.begin()) return std::nullopt;
  return *std::prev(it);
}

std::size_t LinePointPass::point_count() const {
  const std::lock_guard lock(mutex_);
  return points_.size();
}

void LinePointPass::run() {
  lower_this_threads_priority();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || work_; });
    if (stop_) return;
    work_ = false;
    const std::uint64_t generation = generation_;
    const Job job = job_;
    std::size_t at = 0;
    LineLexer::StatePtr state = job.start_state;
    if (!points_.empty()) std::tie(at, state) = *points_.rbegin();
    lock.unlock();
    lex_from(generation, job, at, std::move(state));
    lock.lock();
  }
}

void LinePointPass::lex_from(std::uint64_t generation, const Job& job, std::size_t at, LineLexer::StatePtr state) {
  if (job.row >= job.text.line_count()) return;
  // A copy of its own: the editor's copy of the line changes with every keystroke.
  const std::u32string line = job.text.line(job.row);
  std::size_t stretch = STEP;
  while (at < line.size()) {
    LineLexer::Piece piece =
        job.lexer->lex_piece(line, at, state, std::min(line.size(), at + stretch), REPORT_EVERY);
    const bool line_end = piece.line_end_state || piece.end >= line.size();
    if (!piece.points.empty() && piece.points.back().first <= at) piece.points.clear();
    if (piece.points.empty() && !line_end) {
      stretch *= 2;  // nowhere to resume inside the stretch: a longer one
      continue;
    }
    if (piece.points.empty()) break;
    stretch = STEP;
    std::tie(at, state) = std::move(piece.points.back());
    if (!publish(generation, at, state, line_end)) return;
    if (line_end) return;
  }
  publish(generation, at, nullptr, true);
}

bool LinePointPass::publish(std::uint64_t generation, std::size_t position, LineLexer::StatePtr state,
                            bool line_end) {
  bool notify = false;
  {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return false;  // restarted or stopping: this work is stale
    if (state) points_.emplace(position, std::move(state));
    complete_ = line_end;
    if (notify_ && (complete_ || position + STEP >= wanted_)) {
      notify_ = false;
      notify = true;
    }
  }
  if (notify && reached_) reached_();
  return true;
}

}  // namespace tui

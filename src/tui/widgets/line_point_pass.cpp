#include "tui/widgets/line_point_pass.h"

#include <algorithm>

#include "tui/widgets/background_priority.h"

namespace tui {
namespace {

// The lexer may have looked a little ahead of a point: an edit drops the points this close
// before it too.
constexpr std::size_t POINT_MARGIN = 1024;
// The lexer reports points about this often; the last one of a step is kept.
constexpr std::size_t REPORT_EVERY = LinePointPass::STEP / 4;
// The lexer sees a window of the line, not all of it: this much before where it starts, for
// what it looks back at, and at least this much past where it is asked to stop, for what it
// looks ahead at.
constexpr std::size_t LOOK_BEHIND = 1024;
constexpr std::size_t LOOK_AHEAD = LinePointPass::STEP;

// `lexer`'s piece of the line from `at` to `to`, lexed in `window`, with the line's positions.
// A piece that ends near the window's end, or finds the line's end there, may have needed
// characters past it: it is lexed again in a window reaching twice as far.
LineLexer::Piece lex_in_window(const LineLexer& lexer, LineWindow& window, std::size_t at,
                               const LineLexer::StatePtr& state, std::size_t to, std::size_t every) {
  for (std::size_t ahead = LOOK_AHEAD;; ahead *= 2) {
    window.cover(at > LOOK_BEHIND ? at - LOOK_BEHIND : 0, to + ahead);
    const std::size_t base = window.start();
    LineLexer::Piece piece = lexer.lex_piece(window.view(), at - base, state, to - base, every);
    const bool whole = window.reaches_line_end();
    if (whole || (!piece.line_end_state && base + piece.end + ahead / 2 <= window.end())) {
      piece.end += base;
      for (auto& point : piece.points) point.first += base;
      return piece;
    }
  }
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
    earlier_.clear();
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
    earlier_.clear();
    ++generation_;  // the run for the old line stops
    return;
  }
  const Text& old = job_.text;
  const Index start = old.line_start(row);
  const std::size_t suffix =
      std::min(old.common_suffix_length(text), std::min(old.size(), text.size()) - (start + column));
  const std::size_t after = old.size() - suffix - start + POINT_MARGIN;  // in the line, past the edit
  const auto shift = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(old.size());
  // The earlier points must come from one run of the lexer: those it has found past the edit
  // if any, else those the last edit left.
  if (earlier_.empty() || points_.lower_bound(after) != points_.end()) {
    earlier_ = moved(points_, after, shift);
    earlier_complete_ = complete_;
  } else {
    earlier_ = moved(earlier_, after, shift);
  }
  points_.erase(points_.lower_bound(column > POINT_MARGIN ? column - POINT_MARGIN : 0), points_.end());
  job_.text = text;
  start_work();
}

LinePointPass::Points LinePointPass::moved(const Points& points, std::size_t from, std::ptrdiff_t shift) {
  Points out;
  for (auto it = points.lower_bound(from); it != points.end(); ++it) {
    out.emplace_hint(out.end(), static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->first) + shift), it->second);
  }
  return out;
}

std::optional<std::pair<std::size_t, LineLexer::StatePtr>> LinePointPass::point_before(
    std::size_t row, const LineLexer::StatePtr& start_state, std::size_t column) const {
  const std::lock_guard lock(mutex_);
  if (!job_.lexer || !same_line(row, job_.lexer, start_state)) return std::nullopt;
  const auto it = points_.upper_bound(column);
  if (it == points_.begin()) return std::nullopt;
  return *std::prev(it);
}

bool LinePointPass::complete(std::size_t row, const LineLexer::StatePtr& start_state) const {
  const std::lock_guard lock(mutex_);
  return complete_ && job_.lexer && same_line(row, job_.lexer, start_state);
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
    const Points earlier = earlier_;
    lock.unlock();
    lex_from(generation, job, at, std::move(state), earlier);
    lock.lock();
  }
}

void LinePointPass::lex_from(std::uint64_t generation, const Job& job, std::size_t at, LineLexer::StatePtr state,
                             const Points& earlier) {
  if (job.row >= job.text.line_count()) return;
  LineWindow window(job.text, job.row);
  const std::size_t size = window.line_size();
  std::size_t stretch = STEP;
  auto next_earlier = earlier.upper_bound(at);
  while (at < size) {
    while (next_earlier != earlier.end() && next_earlier->first <= at) ++next_earlier;
    std::size_t to = std::min(size, at + stretch);
    std::size_t every = REPORT_EVERY;
    // Aimed at the next earlier point: the first point reported is there if the lexer passes it.
    const bool aimed = next_earlier != earlier.end() && next_earlier->first <= at + STEP;
    if (aimed) {
      every = next_earlier->first - at;
      to = std::min(size, next_earlier->first + REPORT_EVERY);
    }
    LineLexer::Piece piece = lex_in_window(*job.lexer, window, at, state, to, every);
    if (aimed) {
      if (!piece.points.empty() && piece.points.front().first == next_earlier->first &&
          piece.points.front().second->equals(*next_earlier->second)) {
        rejoin(generation, next_earlier->first);
        return;
      }
      ++next_earlier;
    }
    const bool line_end = piece.line_end_state || piece.end >= size;
    if (!piece.points.empty() && piece.points.back().first <= at) piece.points.clear();
    if (piece.points.empty() && !line_end) {
      if (!aimed) stretch *= 2;  // nowhere to resume inside the stretch: a longer one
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

void LinePointPass::rejoin(std::uint64_t generation, std::size_t position) {
  bool notify = false;
  {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    points_.insert(earlier_.lower_bound(position), earlier_.end());
    complete_ = earlier_complete_;
    earlier_.clear();
    if (!complete_) work_ = true;  // the earlier run had not finished: on from its last point
    if (notify_ && (complete_ || points_.rbegin()->first + STEP >= wanted_)) {
      notify_ = false;
      notify = true;
    }
  }
  if (notify && reached_) reached_();
}

bool LinePointPass::publish(std::uint64_t generation, std::size_t position, LineLexer::StatePtr state,
                            bool line_end) {
  bool notify = false;
  {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return false;  // restarted or stopping: this work is stale
    if (state) points_.emplace(position, std::move(state));
    complete_ = line_end;
    if (complete_) earlier_.clear();
    if (notify_ && (complete_ || position + STEP >= wanted_)) {
      notify_ = false;
      notify = true;
    }
  }
  if (notify && reached_) reached_();
  return true;
}

}  // namespace tui

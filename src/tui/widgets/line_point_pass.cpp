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
  const std::u32string& line = line_of(job);
  std::size_t stretch = STEP;
  auto next_earlier = earlier.upper_bound(at);
  while (at < line.size()) {
    while (next_earlier != earlier.end() && next_earlier->first <= at) ++next_earlier;
    std::size_t to = std::min(line.size(), at + stretch);
    std::size_t every = REPORT_EVERY;
    // Aimed at the next earlier point: the first point reported is there if the lexer passes it.
    const bool aimed = next_earlier != earlier.end() && next_earlier->first <= at + STEP;
    if (aimed) {
      every = next_earlier->first - at;
      to = std::min(line.size(), next_earlier->first + REPORT_EVERY);
    }
    LineLexer::Piece piece = job.lexer->lex_piece(line, at, state, to, every);
    if (aimed) {
      if (!piece.points.empty() && piece.points.front().first == next_earlier->first &&
          piece.points.front().second->equals(*next_earlier->second)) {
        rejoin(generation, next_earlier->first);
        return;
      }
      ++next_earlier;
    }
    const bool line_end = piece.line_end_state || piece.end >= line.size();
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

// A copy of its own, since the editor's copy changes with every keystroke; an edit inside the
// line is made in the copy too, instead of reading the whole line again.
const std::u32string& LinePointPass::line_of(const Job& job) {
  if (line_text_.same_tree(job.text) && line_row_ == job.row) return line_;
  const Text& old = line_text_;
  const bool follows = line_row_ == job.row && job.row < old.line_count() && !line_.empty() &&
                       job.text.line_start(job.row) == old.line_start(job.row);
  const Index start = old.line_start(job.row);
  const std::size_t prefix = follows ? old.common_prefix_length(job.text) : 0;
  const std::size_t suffix =
      follows ? std::min(old.common_suffix_length(job.text), std::min(old.size(), job.text.size()) - prefix) : 0;
  const Index old_end = old.size() - suffix;
  const Index new_end = job.text.size() - suffix;
  if (follows && prefix >= start && old_end <= start + line_.size()) {
    const std::u32string inserted = job.text.u32(prefix, new_end - prefix);
    if (inserted.find(U'\n') == std::u32string::npos) {
      line_.replace(prefix - start, old_end - prefix, inserted);
      line_text_ = job.text;
      return line_;
    }
  }
  line_ = job.text.line(job.row);
  line_text_ = job.text;
  line_row_ = job.row;
  return line_;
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

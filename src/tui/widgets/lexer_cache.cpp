#include "tui/widgets/lexer_cache.h"

#include <algorithm>

#include "tui/app/application.h"
#include "tui/layout/fragment_utils.h"
#include "tui/widgets/sequential_lines.h"

namespace tui {
namespace {

constexpr std::size_t CHECKPOINT_EVERY = 64;
constexpr std::size_t MAX_CACHED_LINES = 4096;
// Lines remembered around the last ones asked for; a jump further than this from every known
// state starts afresh RESYNC_LINES before the target.
constexpr std::size_t BAND = 20000;
constexpr std::size_t RESYNC_LINES = 500;
// States inside long lines: one every so many characters. An edit drops those less than
// POINT_MARGIN before it too, since the lexer may have looked a little ahead of a point.
constexpr std::size_t POINT_EVERY = 1024;
constexpr std::size_t POINT_MARGIN = 1024;
constexpr std::size_t MAX_LINES_WITH_POINTS = 64;
constexpr std::size_t ADVANCE_STEP = 64 * 1024;
// Further than this from a known point, the point pass finds the states instead of the UI thread.
constexpr std::size_t ADVANCE_PER_FRAME = 2 * LinePointPass::STEP;
constexpr std::size_t GUESS_CONTEXT = 2 * POINT_EVERY;

}  // namespace

void LexerCache::set_lexer(LineLexerPtr lexer) {
  lexer_ = std::move(lexer);
  pass_.reset();
  clear();
  update_pass(0);
}

void LexerCache::update_pass(std::size_t changed_row) {
  if (!lexer_ || text_.line_count() <= LINES_FOR_A_PASS) {
    pass_.reset();
    return;
  }
  if (pass_) {
    pass_->restart(text_, lexer_, changed_row);
  } else {
    start_pass();
  }
}

// Started as soon as a text is big enough, so that a jump or a burst of page keys finds the
// states worked out already instead of lexing thousands of lines on the UI thread. Typing costs
// the pass little: its states rejoin the earlier ones a little after the edit.
void LexerCache::start_pass() {
  if (pass_ || !lexer_ || text_.line_count() <= LINES_FOR_A_PASS) return;
  // The screen shows guessed colours until the pass gets there; then it is drawn again.
  pass_ = std::make_unique<LineStatePass>([] { Application::invalidate_current(); });
  pass_->restart(text_, lexer_, 0);
}

// Once the pass has reached lines lexed from a guessed state, they are lexed again from its state.
void LexerCache::drop_guessed_lines() {
  if (!guessed_from_ || !pass_ || pass_->covered_rows() <= *guessed_from_) return;
  guessed_from_.reset();
  clear();
}

void LexerCache::clear() {
  checkpoints_.clear();
  lines_.clear();
  unchanged_.clear();
  line_points_.clear();
  next_state_.reset();
  next_row_ = 0;
  guessed_from_.reset();
}

std::size_t LexerCache::band_start() const {
  std::size_t start = next_state_ ? next_row_ : static_cast<std::size_t>(-1);
  if (!checkpoints_.empty()) start = std::min(start, checkpoints_.begin()->first);
  if (!lines_.empty()) start = std::min(start, lines_.begin()->first);
  if (!line_points_.empty()) start = std::min(start, line_points_.begin()->first);
  return start;
}

void LexerCache::sync(const Text& text) {
  if (pass_) pass_->yield_to_ui();
  drop_guessed_lines();
  if (text.same_tree(text_)) return;
  // Shared subtrees are skipped, so finding the first change costs little even in a huge text.
  const Index same = text_.common_prefix_length(text);
  const std::size_t changed = text_.row_of(same);
  keep_unchanged_lines(text, same);
  forget_points_after(changed, same - text_.line_start(changed));
  if (point_pass_) point_pass_->edited(text, changed, same - text_.line_start(changed));
  // The state at the start of the changed line still holds: the lines above did not change.
  if (const auto it = lines_.find(changed); it != lines_.end()) checkpoints_[changed] = it->second.start_state;
  checkpoints_.erase(checkpoints_.upper_bound(changed), checkpoints_.end());
  lines_.erase(lines_.lower_bound(changed), lines_.end());
  if (next_state_ && next_row_ > changed) next_state_.reset();
  text_ = text;
  update_pass(changed);
}

// Rows after the last one the change touched hold the same characters as before, shifted by the
// lines it added or removed.
void LexerCache::keep_unchanged_lines(const Text& text, Index same) {
  unchanged_.clear();
  const std::size_t suffix = std::min(text_.common_suffix_length(text), std::min(text_.size(), text.size()) - same);
  const std::size_t old_last = text_.row_of(text_.size() - suffix);
  const std::size_t new_last = text.row_of(text.size() - suffix);
  for (auto it = lines_.upper_bound(old_last); it != lines_.end(); ++it) {
    unchanged_.emplace(it->first - old_last + new_last, std::move(it->second));
  }
}

void LexerCache::forget_points_after(std::size_t row, std::size_t column) {
  line_points_.erase(line_points_.upper_bound(row), line_points_.end());
  const auto it = line_points_.find(row);
  if (it == line_points_.end()) return;
  const std::size_t cut = column > POINT_MARGIN ? column - POINT_MARGIN : 0;
  auto& points = it->second.points;
  points.erase(points.lower_bound(cut), points.end());
  std::erase_if(it->second.segments, [&](const auto& entry) { return entry.second.end >= cut; });
}

void LexerCache::forget_rows_before(std::size_t row) {
  line_points_.erase(line_points_.begin(), line_points_.lower_bound(row));
  checkpoints_.erase(checkpoints_.begin(), checkpoints_.lower_bound(row));
  lines_.erase(lines_.begin(), lines_.lower_bound(row));
}

void LexerCache::lex_from(std::size_t row, LineLexer::StatePtr state, std::size_t target) {
  if (lines_.size() > MAX_CACHED_LINES) lines_.clear();
  SequentialLines lines(text_, row);
  while (row <= target) {
    if (row % CHECKPOINT_EVERY == 0) checkpoints_[row] = state;
    if (take_unchanged_line(row, state, target)) {
      lines.next();  // read past it
      ++row;
      continue;
    }
    auto [fragments, next] = lexer_->lex_line(lines.next(), state);
    ++lexed_lines_;
    if (!next) next = lexer_->initial_state();
    if (target - row < CHECKPOINT_EVERY) lines_[row] = {std::move(fragments), state, next};
    state = std::move(next);
    ++row;
  }
  next_row_ = row;
  next_state_ = state;
  if (row > 2 * BAND && band_start() < row - 2 * BAND) forget_rows_before(row - BAND);
}

// A line below the last change that starts in the state it started in before is as it was, and
// so is the state it hands on.
bool LexerCache::take_unchanged_line(std::size_t row, LineLexer::StatePtr& state, std::size_t target) {
  const auto it = unchanged_.find(row);
  if (it == unchanged_.end()) return false;
  const bool same = it->second.start_state->equals(*state);
  if (same) {
    state = it->second.end_state;
    if (target - row < CHECKPOINT_EVERY) lines_[row] = std::move(it->second);
  }
  unchanged_.erase(unchanged_.begin(), std::next(it));
  return same;
}

std::pair<std::size_t, LineLexer::StatePtr> LexerCache::resume_point(std::size_t row) {
  std::size_t start = 0;
  LineLexer::StatePtr state;
  if (const auto it = checkpoints_.upper_bound(row); it != checkpoints_.begin()) {
    start = std::prev(it)->first;
    state = std::prev(it)->second;
  }
  if (next_state_ && next_row_ <= row && (!state || next_row_ >= start)) {
    start = next_row_;
    state = next_state_;
  }
  if (!state && band_start() != static_cast<std::size_t>(-1) && row + BAND < band_start()) {
    clear();  // far above the band: start afresh
  }
  // With nothing known (a new lexer, say) the text's start is: its state is the initial one.
  if (!state) state = lexer_->initial_state();
  if (row - start > RESYNC_LINES) start_pass();  // `start` is 0 without a state
  if (pass_ && (!state || row - start > LineStatePass::EVERY)) {
    // Only from near enough: where the pass has not got yet, lexing from its last state could
    // cost the UI thread thousands of lines, and a guess from a little above costs a few hundred.
    auto known = pass_->state_before(row);
    if (known && row - known->first <= RESYNC_LINES && (!state || known->first > start)) return std::move(*known);
  }
  // Far beyond what the pass has reached: a guess from a little above, put right once it gets
  // there. Without a pass (a smaller text) the lines are lexed, at most a band of them, so the
  // colours there are exact from the first frame.
  if (row - start > BAND || (pass_ && row - start > RESYNC_LINES)) {
    clear();
    start = row > RESYNC_LINES ? row - RESYNC_LINES : 0;
    state = lexer_->initial_state();
    if (start > 0) {
      guessed_from_ = start;
      if (pass_) pass_->notify_when_covered(start);
    }
  }
  return {start, std::move(state)};
}

const Fragments& LexerCache::line(const Text& text, std::size_t row) {
  if (!lexer_) return plain_line_ = {{"", text.line(row), {}}};
  sync(text);
  row = std::min(row, text_.line_count() - 1);
  if (const auto it = lines_.find(row); it == lines_.end()) {
    auto [start, state] = resume_point(row);
    lex_from(start, std::move(state), row);
  }
  if (guessed_row(row)) ++guessed_results_;
  return lines_[row].fragments;
}

LineLexer::StatePtr LexerCache::start_state(std::size_t row) {
  if (const auto it = lines_.find(row); it != lines_.end()) return it->second.start_state;
  if (row == 0) {
    auto& first = checkpoints_[0];
    if (!first) first = lexer_->initial_state();
    return first;
  }
  auto [start, state] = resume_point(row);
  if (start == row) return state;
  lex_from(start, std::move(state), row - 1);
  return next_state_;
}

Fragments LexerCache::guessed_piece(std::u32string_view line, const LineLexer::StatePtr& state, std::size_t from,
                                    std::size_t to) {
  ++guessed_results_;
  const std::size_t start = from > GUESS_CONTEXT ? from - GUESS_CONTEXT : 0;
  LineLexer::Piece guess = lexer_->lex_piece(line, start, state, to, POINT_EVERY);
  lexed_piece_characters_ += guess.end - start;
  return slice_fragments(guess.fragments, from - start, to - start);
}

bool LexerCache::take_passed_point(std::size_t row, const LineLexer::StatePtr& state, std::size_t from,
                                   std::size_t& at, LineLexer::StatePtr& at_state) {
  // The screen is drawn again once the pass gets near `from`.
  if (!point_pass_) point_pass_ = std::make_unique<LinePointPass>([] { Application::invalidate_current(); });
  point_pass_->want(text_, row, lexer_, state, from);
  auto passed = point_pass_->point_before(row, state, from);
  if (passed && passed->first > at) {
    std::tie(at, at_state) = std::move(*passed);
    line_points_[row].points.emplace(at, at_state);
  }
  return point_pass_->complete(row, state);
}

Fragments LexerCache::piece(const Text& text, std::size_t row, std::u32string_view line, std::size_t from,
                            std::size_t to) {
  to = std::min(to, line.size());
  from = std::min(from, to);
  if (!lexer_) return {{"", std::u32string(line.substr(from, to - from)), {}}};
  if (!lexer_->lexes_pieces()) return slice_fragments(this->line(text, row), from, to);
  sync(text);
  row = std::min(row, text_.line_count() - 1);
  if (const auto it = lines_.find(row); it != lines_.end()) {
    if (guessed_row(row)) ++guessed_results_;
    return slice_fragments(it->second.fragments, from, to);
  }

  const LineLexer::StatePtr state = start_state(row);
  if (guessed_row(row)) ++guessed_results_;
  LinePoints& known = line_points_[row];
  if (!known.start_state || !known.start_state->equals(*state)) known = LinePoints{state, {}, {}};
  std::size_t at = 0;
  LineLexer::StatePtr at_state = state;
  if (const auto it = known.points.upper_bound(from); it != known.points.begin()) {
    at = std::prev(it)->first;
    at_state = std::prev(it)->second;
  }
  // Far beyond the known points the pass finds them, and the piece is lexed from the line's start
  // state a little before it (a guess) until the pass gets near it and the screen is drawn again.
  // A jump to the end of a line of a hundred megabytes never freezes the screen.
  // Where the line has no point to resume from for long, the pass finds none either: the UI
  // thread lexes on from the last one.
  if (from > at + ADVANCE_PER_FRAME) {
    const bool all_found = take_passed_point(row, state, from, at, at_state);
    if (from > at + ADVANCE_PER_FRAME && !all_found) return guessed_piece(line, known.start_state, from, to);
  }
  // Nearer, the lexing only has to find the points; in steps, keeping no fragments.
  while (from > at + ADVANCE_STEP) {
    LineLexer::Piece step = lexer_->lex_piece(line, at, at_state, at + ADVANCE_STEP, POINT_EVERY);
    if (step.points.empty()) break;  // nowhere to resume inside the step: lex on in one go
    lexed_piece_characters_ += step.end - at;
    for (auto& [position, point_state] : step.points) known.points.emplace(position, std::move(point_state));
    at = step.points.back().first;
    at_state = known.points.at(at);
  }
  const std::size_t first = at;
  Fragments fragments;  // from `first` on
  for (auto seg = known.segments.find(at); seg != known.segments.end() && at < to; seg = known.segments.find(at)) {
    fragments.insert(fragments.end(), seg->second.fragments.begin(), seg->second.fragments.end());
    at = seg->second.end;
    at_state = known.points.at(at);
  }
  if (at >= to) return slice_fragments(fragments, from - first, to - first);

  LineLexer::Piece lexed = lexer_->lex_piece(line, at, at_state, to, POINT_EVERY);
  lexed_piece_characters_ += lexed.end - at;
  // Segments near the piece are kept: the next frame after an edit lexes only from the last
  // point the edit left. Not past `to`, where the lexer may not have finished painting.
  std::erase_if(known.segments, [&](const auto& entry) { return entry.first + 2 * POINT_EVERY < from || entry.first > to; });
  std::size_t segment_start = at;
  for (auto& [position, point_state] : lexed.points) {
    if (segment_start + 2 * POINT_EVERY >= from && position <= to) {
      known.segments[segment_start] = {position, slice_fragments(lexed.fragments, segment_start - at, position - at)};
    }
    segment_start = position;
    known.points.emplace(position, std::move(point_state));
  }
  // At the line's end the next line's state is known: the lines below need no whole-line pass.
  if (lexed.line_end_state && (!next_state_ || next_row_ <= row + 1)) {
    next_row_ = row + 1;
    next_state_ = std::move(lexed.line_end_state);
  }
  if (line_points_.size() > MAX_LINES_WITH_POINTS) {
    const auto keep = line_points_.find(row);
    line_points_.erase(line_points_.begin(), keep);
    line_points_.erase(std::next(line_points_.find(row)), line_points_.end());
  }
  fragments.insert(fragments.end(), std::make_move_iterator(lexed.fragments.begin()),
                   std::make_move_iterator(lexed.fragments.end()));
  return slice_fragments(fragments, from - first, to - first);
}

}  // namespace tui

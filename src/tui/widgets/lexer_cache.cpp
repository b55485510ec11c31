#include "tui/widgets/lexer_cache.h"

#include <algorithm>

#include "tui/widgets/text_diff.h"

namespace tui {
namespace {

constexpr std::size_t kCheckpointEvery = 64;
constexpr std::size_t kMaxCachedLines = 4096;
// Lines remembered around the last ones asked for; a jump further than this from every known
// state starts afresh kResyncLines before the target.
constexpr std::size_t kBand = 20000;
constexpr std::size_t kResyncLines = 500;

}  // namespace

void LexerCache::set_lexer(LineLexerPtr lexer) {
  lexer_ = std::move(lexer);
  clear();
}

void LexerCache::clear() {
  checkpoints_.clear();
  lines_.clear();
  next_state_.reset();
  next_row_ = 0;
}

std::size_t LexerCache::band_start() const {
  std::size_t start = next_state_ ? next_row_ : static_cast<std::size_t>(-1);
  if (!checkpoints_.empty()) start = std::min(start, checkpoints_.begin()->first);
  for (const auto& entry : lines_) start = std::min(start, entry.first);
  return start;
}

std::size_t LexerCache::band_end() const {
  std::size_t end = next_state_ ? next_row_ : 0;
  if (!checkpoints_.empty()) end = std::max(end, checkpoints_.rbegin()->first);
  for (const auto& entry : lines_) end = std::max(end, entry.first);
  return end;
}

void LexerCache::sync(const Text& text) {
  if (text.same_tree(text_)) return;
  const std::size_t first = band_start();
  if (first != static_cast<std::size_t>(-1)) {
    const std::size_t last = band_end();
    const Index from = text_.line_start(first);
    const Index limit = last + 1 < text_.line_count() ? text_.line_start(last + 1) : text_.size() + 1;
    const Index same = first_difference(text_, text, from, limit);
    if (same < limit) {
      const std::size_t changed = text_.row_of(same);
      // The state at the start of the changed line still holds: the lines above did not change.
      if (const auto it = lines_.find(changed); it != lines_.end()) checkpoints_[changed] = it->second.start_state;
      checkpoints_.erase(checkpoints_.upper_bound(changed), checkpoints_.end());
      std::erase_if(lines_, [&](const auto& entry) { return entry.first >= changed; });
      if (next_state_ && next_row_ > changed) next_state_.reset();
    }
  }
  text_ = text;
}

void LexerCache::forget_rows_before(std::size_t row) {
  checkpoints_.erase(checkpoints_.begin(), checkpoints_.lower_bound(row));
  std::erase_if(lines_, [&](const auto& entry) { return entry.first < row; });
}

void LexerCache::lex_from(std::size_t row, LineLexer::StatePtr state, std::size_t target) {
  if (lines_.size() > kMaxCachedLines) lines_.clear();
  while (row <= target) {
    if (row % kCheckpointEvery == 0) checkpoints_[row] = state;
    // A very long line is shown unlexed (see BufferControl) and keeps the state as it is.
    if (text_.line_end(row) - text_.line_start(row) > kLongLineLimit) {
      if (target - row < kCheckpointEvery) lines_[row] = {{}, state};
      ++row;
      continue;
    }
    auto [fragments, next] = lexer_->lex_line(text_.line(row), state);
    ++lexed_lines_;
    if (target - row < kCheckpointEvery) lines_[row] = {std::move(fragments), state};
    state = next ? std::move(next) : lexer_->initial_state();
    ++row;
  }
  next_row_ = row;
  next_state_ = state;
  if (row > 2 * kBand && band_start() < row - 2 * kBand) forget_rows_before(row - kBand);
}

Fragments LexerCache::line(const Text& text, std::size_t row) {
  if (!lexer_) return {{"", text.line(row), {}}};
  sync(text);
  row = std::min(row, text_.line_count() - 1);
  if (const auto it = lines_.find(row); it != lines_.end()) return it->second.fragments;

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
  if (!state && band_start() != static_cast<std::size_t>(-1) && row + kBand < band_start()) {
    clear();  // far above the band: start afresh
  }
  if (!state || row - start > kBand) {
    clear();
    start = row > kResyncLines ? row - kResyncLines : 0;
    state = lexer_->initial_state();
  }
  lex_from(start, state, row);
  return lines_[row].fragments;
}

}  // namespace tui

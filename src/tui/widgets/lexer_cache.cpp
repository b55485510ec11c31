#include "tui/widgets/lexer_cache.h"

#include <algorithm>

#include "tui/widgets/text_diff.h"

namespace tui {
namespace {

constexpr std::size_t kCheckpointEvery = 64;
constexpr std::size_t kMaxCachedLines = 4096;
// A jump further than this from every known state starts afresh this many lines before the
// target instead of lexing everything in between (the colours may then be off for a moment,
// e.g. inside a long comment, but a huge file stays responsive).
constexpr std::size_t kMaxGap = 20000;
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

void LexerCache::sync(const Text& text) {
  if (text.same_tree(text_)) return;
  std::size_t last_row = next_state_ ? next_row_ : 0;
  if (!checkpoints_.empty()) last_row = std::max(last_row, checkpoints_.rbegin()->first);
  for (const auto& [row, _] : lines_) last_row = std::max(last_row, row);
  const Index limit = last_row + 1 < text_.line_count() ? text_.line_start(last_row + 1) : text_.size() + 1;
  const Index same = common_prefix(text_, text, limit);
  if (same < limit) {
    const std::size_t first_changed = text_.row_of(same);
    checkpoints_.erase(checkpoints_.upper_bound(first_changed), checkpoints_.end());
    // The state at the start of the changed line still holds: the lines above did not change.
    if (const auto it = lines_.find(first_changed); it != lines_.end()) {
      checkpoints_[first_changed] = it->second.start_state;
    }
    std::erase_if(lines_, [&](const auto& entry) { return entry.first >= first_changed; });
    if (next_state_ && next_row_ > first_changed) next_state_.reset();
  }
  text_ = text;
}

LineLexer::StatePtr LexerCache::lex_from(std::size_t row, LineLexer::StatePtr state, std::size_t target) {
  if (lines_.size() > kMaxCachedLines) lines_.clear();
  while (row <= target) {
    if (row % kCheckpointEvery == 0) checkpoints_[row] = state;
    auto [fragments, next] = lexer_->lex_line(text_.line(row), state);
    ++lexed_lines_;
    if (target - row < kCheckpointEvery) lines_[row] = {std::move(fragments), state};
    state = next ? std::move(next) : lexer_->initial_state();
    ++row;
  }
  next_row_ = row;
  next_state_ = state;
  return state;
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
  if (next_state_ && next_row_ <= row && next_row_ >= start) {
    start = next_row_;
    state = next_state_;
  }
  if (!state) {
    start = 0;
    state = lexer_->initial_state();
  }
  if (row - start > kMaxGap) {
    start = row - kResyncLines;
    state = lexer_->initial_state();
  }
  lex_from(start, state, row);
  return lines_[row].fragments;
}

}  // namespace tui

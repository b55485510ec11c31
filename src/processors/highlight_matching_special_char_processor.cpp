/*
 * Looks for a bracket at the cursor, finds its partner and styles whichever of the two falls on
 * the line being drawn. line_key and apply_transformation both get their positions from
 * cached_positions, which runs get_positions_to_highlight only when no entry fits, so the lines of
 * one redraw share a search. Both hold cache_mutex_ from the lookup to the end of their loop,
 * because the positions they walk live inside the cache.
 */
#include "processors/highlight_matching_special_char_processor.h"

#include <algorithm>

#include "tui/app/application.h"
#include "tui/layout/fragment_utils.h"

namespace plok {
namespace {

constexpr std::string_view CURSOR_CLASS = "class:matching-bracket.cursor ";
constexpr std::string_view OTHER_CLASS = "class:matching-bracket.other ";

}  // namespace

HighlightMatchingSpecialCharProcessor::HighlightMatchingSpecialCharProcessor(std::u32string chars,
                                                                             std::size_t max_cursor_distance)
    : chars_(std::move(chars)), max_cursor_distance_(max_cursor_distance) {}

bool HighlightMatchingSpecialCharProcessor::is_bracket(char32_t c) const {
  return chars_.find(c) != std::u32string::npos;
}

HighlightMatchingSpecialCharProcessor::Positions HighlightMatchingSpecialCharProcessor::get_positions_to_highlight(
    const tui::Document& document) const {
  const tui::Text& text = document.text();
  const tui::Index cursor = document.cursor_position();
  // With the cursor at the end of the text there is no character under it, so the size test comes
  // before the read. In "(a)" with the cursor at 3, the bracket at 2 is taken instead.
  std::optional<tui::Index> from;
  // The character under the cursor wins, even when it has no partner.
  if (cursor < text.size() && is_bracket(text.at(cursor))) {
    from = cursor;
  } else if (cursor > 0 && is_bracket(text.at(cursor - 1))) {
    from = cursor - 1;
  }
  if (!from) return {};
  const auto partner = document.find_matching_bracket(*from, max_cursor_distance_, chars_);
  // A bracket without a partner within the distance gives an empty list, so it is not painted
  // either.
  if (!partner) return {};
  return {document.translate_index_to_position(*partner), document.translate_index_to_position(*from)};
}

const HighlightMatchingSpecialCharProcessor::Positions& HighlightMatchingSpecialCharProcessor::cached_positions(
    const tui::Document& document, std::uint64_t redraw) const {
  // All three must agree: the redraw, the cursor and the text, which is compared by its tree and
  // not character by character.
  const auto hit = std::find_if(cache_.begin(), cache_.end(), [&](const CacheEntry& e) {
    return e.redraw == redraw && e.cursor == document.cursor_position() && e.text.same_tree(document.text());
  });
  if (hit != cache_.end()) return hit->positions;
  // The oldest entry makes room for the new one, and a hit does not move an entry back. The
  // reference returned dies with its entry, so callers must keep the lock while they use it.
  if (cache_.size() == CACHE_SIZE) cache_.pop_front();
  cache_.push_back({redraw, document.text(), document.cursor_position(), get_positions_to_highlight(document)});
  return cache_.back().positions;
}

std::optional<std::u32string> HighlightMatchingSpecialCharProcessor::line_key(const tui::Document& document,
                                                                             std::size_t lineno) const {
  const tui::Application* app = tui::Application::current();
  // The empty key differs from the "m" that starts every other key, so a line drawn with marks is
  // not taken for one drawn without them.
  if (app && app->is_done()) return std::u32string();
  // The columns of the marks on this line, each with whether the cursor is on it.
  std::u32string key(1, U'm');
  const std::pair cursor{document.cursor_position_row(), document.cursor_position_col()};
  const std::lock_guard lock(cache_mutex_);
  for (const auto& [row, column] : cached_positions(document, app ? app->render_counter() : 0)) {
    if (row != lineno) continue;
    // A bracket in column 3 under the cursor adds the character of value 3 and then "c", and its
    // partner on the same line adds its own column and "o".
    key.push_back(static_cast<char32_t>(column));
    key.push_back(std::pair{row, column} == cursor ? U'c' : U'o');
  }
  return key;
}

tui::Transformation HighlightMatchingSpecialCharProcessor::apply_transformation(
    const tui::TransformationInput& input) const {
  const tui::Application* app = tui::Application::current();
  // The last picture of a finishing program shows no bracket marks.
  if (app && app->is_done()) return tui::Transformation::unchanged();

  const tui::Document& document = input.document;
  const std::pair cursor{document.cursor_position_row(), document.cursor_position_col()};
  std::vector<tui::StyleRange> ranges;
  std::optional<std::size_t> length;
  const std::lock_guard lock(cache_mutex_);
  // Without an application the counter stays 0, and an entry then fits until the text or the
  // cursor changes.
  for (const auto& [row, column] : cached_positions(document, app ? app->render_counter() : 0)) {
    if (row != input.lineno) continue;
    if (!length) length = tui::fragments_length(input.fragments);
    const std::optional<std::size_t> at = input.position_of_column(column);
    // The bracket's row can be drawn in pieces, so its column may have no position here or one
    // past the fragments.
    if (!at || *at >= *length) continue;
    const bool under_cursor = std::pair{row, column} == cursor;
    ranges.push_back({*at, *at + 1, under_cursor ? CURSOR_CLASS : OTHER_CLASS});
  }
  return {tui::with_styles(input.fragments, ranges), {}, {}};
}

}  // namespace plok

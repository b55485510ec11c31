/*
 * Searches the characters of a line for the marker, then keeps the finds whose fragments are all
 * styled as comments. The text is joined first, so a marker split over several fragments is still
 * found, and the start offsets of the fragments lead from a find back to the styles beneath it.
 */
#include "processors/highlight_todo_comments_processor.h"

#include <algorithm>

#include "styles/token_style.h"
#include "tui/layout/fragment_utils.h"
#include "tui/text/chars.h"

namespace plok {
namespace {

// Comment tokens and all their subtypes carry a style string that starts like this.
const std::string& comment_style_prefix() {
  static const std::string prefix = "class:" + token_style_class("comment");
  return prefix;
}

// `at` must not exceed the text's size, or the subtraction would wrap; the calling loop ensures
// this.
bool matches_at(std::u32string_view text, std::size_t at, std::u32string_view marker) {
  if (text.size() - at < marker.size()) return false;
  return std::equal(marker.begin(), marker.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char32_t a, char32_t b) { return tui::fold_case(a) == tui::fold_case(b); });
}

// Whether every character in [from, to) lies in a comment token.
bool in_comment(const tui::Fragments& fragments, const std::vector<std::size_t>& starts, std::size_t from,
                std::size_t to) {
  // The last fragment starting at or before `from` holds it: with starts 0, 3, 8 and `from` 5,
  // upper_bound gives index 2, and one less is 1. The first start is 0, so the result cannot fall
  // below zero.
  auto f = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), from) - starts.begin()) - 1;
  for (; f < fragments.size() && starts[f] < to; ++f) {
    if (!fragments[f].text.empty() && !fragments[f].style.starts_with(comment_style_prefix())) return false;
  }
  return true;
}

}  // namespace

tui::Transformation HighlightTodoCommentsProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty()) return tui::Transformation::unchanged();
  const std::u32string text = tui::fragments_text(fragments);
  std::vector<std::size_t> starts;  // of each fragment
  starts.reserve(fragments.size());
  std::size_t length = 0;
  for (const tui::Fragment& f : fragments) {
    starts.push_back(length);
    length += f.text.size();
  }
  std::vector<tui::StyleRange> ranges;
  for (std::size_t at = 0; at < text.size();) {
    if (!matches_at(text, at, marker_)) {
      ++at;
      continue;
    }
    if (in_comment(fragments, starts, at, at + marker_.size())) ranges.push_back({at, at + marker_.size(), style_});
    // Word borders play no part: "mastodon" in a comment is marked from 3 to 7.
    at += marker_.size();
  }
  if (ranges.empty()) return tui::Transformation::unchanged();
  return {tui::with_styles(fragments, ranges), {}, {}};
}

}  // namespace plok

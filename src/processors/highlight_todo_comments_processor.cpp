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

bool matches_at(std::u32string_view text, std::size_t at, std::u32string_view marker) {
  if (text.size() - at < marker.size()) return false;
  return std::equal(marker.begin(), marker.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char32_t a, char32_t b) { return tui::fold_case(a) == tui::fold_case(b); });
}

}  // namespace

tui::Transformation HighlightTodoCommentsProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (fragments.empty()) return {fragments, {}, {}};
  const std::u32string text = tui::fragments_text(fragments);
  tui::Fragments characters;
  for (std::size_t at = 0; at < text.size();) {
    if (!matches_at(text, at, marker_)) {
      ++at;
      continue;
    }
    if (characters.empty()) characters = tui::explode_fragments(fragments);
    const auto first = characters.begin() + static_cast<std::ptrdiff_t>(at);
    const bool in_comment = std::all_of(first, first + static_cast<std::ptrdiff_t>(marker_.size()),
                                        [](const tui::Fragment& c) { return c.style.starts_with(comment_style_prefix()); });
    if (in_comment) tui::add_style(characters, at, at + marker_.size(), style_);
    at += marker_.size();
  }
  if (characters.empty()) return {fragments, {}, {}};
  return {std::move(characters), {}, {}};
}

}  // namespace plok

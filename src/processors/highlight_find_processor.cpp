#include "processors/highlight_find_processor.h"

#include <optional>
#include <string>

#include "globals.h"
#include "tui/layout/fragment_utils.h"
#include "util/text_helper.h"

namespace plok {
namespace {

std::string class_style(std::string_view name) { return "class:" + std::string(name) + " "; }

}  // namespace

tui::Transformation HighlightFindProcessor::apply_transformation(const tui::TransformationInput& input) const {
  const tui::Fragments& fragments = input.fragments;
  if (!globals.show_find_window || fragments.empty()) return {fragments, {}, {}};
  const FindQuery query = get_find_query();
  if (query.text.empty()) return {fragments, {}, {}};
  const std::vector<std::size_t> starts = find_matches_in(tui::fragments_text(fragments), query);
  // Lines without a match keep their fragments whole, which keeps long lines cheap.
  if (starts.empty()) return {fragments, {}, {}};

  std::optional<std::size_t> cursor_column;
  if (input.document.cursor_position_row() == input.lineno) {
    cursor_column = input.source_to_display(input.document.cursor_position_col());
  }
  const std::size_t length = query.text.size();
  tui::Fragments characters = tui::explode_fragments(fragments);
  for (const std::size_t start : starts) {
    const bool current = cursor_column && start <= *cursor_column && *cursor_column < start + length;
    tui::add_style(characters, start, start + length, class_style(current ? _classname_current : _classname));
  }
  return {std::move(characters), {}, {}};
}

}  // namespace plok

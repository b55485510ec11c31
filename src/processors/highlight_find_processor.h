#pragma once
// While the find toolbar is shown, paints every match of the find text in the line, and the
// match holding the cursor in a colour of its own.
#include <string>
#include <string_view>

#include "tui/text/text.h"
#include "tui/widgets/processor.h"

namespace plok {

class HighlightFindProcessor final : public tui::Processor {
 public:
  static constexpr std::string_view _classname = "search";
  static constexpr std::string_view _classname_current = "search.current";

  tui::Transformation apply_transformation(const tui::TransformationInput& input) const override;
  bool works_on_pieces() const override { return true; }
  std::optional<std::u32string> line_key(const tui::Document& document, std::size_t lineno) const override;

 private:
  // The find field's text as characters, converted again only when it changes: every shown
  // line asks for it in every frame.
  const std::u32string& find_text() const;
  mutable tui::Text field_text_;
  mutable std::u32string field_chars_;
};

}  // namespace plok

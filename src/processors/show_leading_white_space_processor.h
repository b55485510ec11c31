/*
 * Takes the dot from a function, so that both the drawing and the line key ask for the same
 * character.
 */
#pragma once
// Shows the blanks that start a line as dots.
#include <string>

#include "processors/dot_character.h"
#include "tui/widgets/processor.h"

namespace plok {

class ShowLeadingWhiteSpaceProcessor final : public tui::Processor {
 public:
  explicit ShowLeadingWhiteSpaceProcessor(DotCharacterFunction get_char = get_dot_character,
                                          std::string style = "class:leading-whitespace");
  tui::Transformation apply_transformation(const tui::TransformationInput& input) const override;
  bool works_on_pieces() const override { return true; }
  // The dot is the one input besides the line itself that can vary. get_char_ must hold a
  // function, as calling an empty one throws.
  std::optional<std::u32string> line_key(const tui::Document&, std::size_t) const override {
    return std::u32string(1, get_char_());
  }

 private:
  DotCharacterFunction get_char_;
  std::string style_;
};

}  // namespace plok

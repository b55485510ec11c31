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

 private:
  DotCharacterFunction get_char_;
  std::string style_;
};

}  // namespace plok

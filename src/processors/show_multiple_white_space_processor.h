#pragma once
// Shows runs of two or more blanks inside a line as dots. Runs at either end were already turned
// into dots by the leading and trailing processors before it.
#include <string>

#include "processors/dot_character.h"
#include "tui/widgets/processor.h"

namespace plok {

class ShowMultipleWhiteSpaceProcessor final : public tui::Processor {
 public:
  tui::Transformation apply_transformation(const tui::TransformationInput& input) const override;
  bool works_on_pieces() const override { return true; }

 private:
  DotCharacterFunction get_char_ = get_dot_character;
  std::string style_ = "class:multiple-whitespace";
};

}  // namespace plok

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
  std::optional<std::u32string> line_key(const tui::Document&, std::size_t) const override {
    return std::u32string(1, get_char_());
  }

 private:
  DotCharacterFunction get_char_ = get_dot_character;
  std::string style_ = "class:multiple-whitespace";
};

}  // namespace plok

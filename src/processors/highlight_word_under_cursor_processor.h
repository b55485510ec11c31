#pragma once
// Paints every occurrence of the word under the main text area's cursor as a whole word.
#include <string>

#include "tui/widgets/processor.h"

namespace plok {

class HighlightWordUnderCursorProcessor final : public tui::Processor {
 public:
  tui::Transformation apply_transformation(const tui::TransformationInput& input) const override;
  bool works_on_pieces() const override { return true; }
  std::optional<std::u32string> line_key(const tui::Document&, std::size_t) const override;

 private:
  std::string style_ = "class:word-under-cursor";
};

}  // namespace plok

#pragma once
// Marks "todo" (any capitalisation) where all four letters lie inside comment tokens.
#include <string>

#include "tui/widgets/processor.h"

namespace plok {

class HighlightTodoCommentsProcessor final : public tui::Processor {
 public:
  tui::Transformation apply_transformation(const tui::TransformationInput& input) const override;
  bool works_on_pieces() const override { return true; }
  std::optional<std::u32string> line_key(const tui::Document&, std::size_t) const override { return std::u32string(); }

 private:
  std::string style_ = "class:todo-comment";
  std::u32string marker_ = U"todo";
};

}  // namespace plok

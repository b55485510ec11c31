#pragma once
// Shows a tab as `first_char` followed by `fill_char` up to the next tab stop.
#include <string>

#include "tui/widgets/processor.h"

namespace tui {

class TabsProcessor : public Processor {
 public:
  TabsProcessor(char32_t first_char = U'|', char32_t fill_char = U' ', int tabstop = 4,
                std::string style = "class:tab");
  Transformation apply_transformation(const TransformationInput& input) const override;
  bool works_on_pieces() const override { return true; }
  std::optional<std::u32string> line_key(const Document&, std::size_t) const override { return std::u32string(); }
  std::u32string_view widened_characters() const override { return U"\t"; }
  std::u32string widen(char32_t c, int column) const override;

 private:
  char32_t first_char_;
  char32_t fill_char_;
  int tabstop_;
  std::string style_;
};

}  // namespace tui

#pragma once
// Paints the bracket at (or just before) the cursor together with its partner. The search runs
// once per redraw, however many lines are drawn, and looks no further than a fixed distance.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tui/text/text.h"
#include "tui/widgets/processor.h"

namespace plok {

class HighlightMatchingSpecialCharProcessor final : public tui::Processor {
 public:
  explicit HighlightMatchingSpecialCharProcessor(std::u32string chars = U"[](){}<>", std::size_t max_cursor_distance = 5000);

  tui::Transformation apply_transformation(const tui::TransformationInput& input) const override;
  bool works_on_pieces() const override { return true; }
  std::optional<std::u32string> line_key(const tui::Document& document, std::size_t lineno) const override;

  // (row, column) of each bracket to paint: the partner first, then the bracket searched from.
  using Positions = std::vector<std::pair<std::size_t, std::size_t>>;
  Positions get_positions_to_highlight(const tui::Document& document) const;

 private:
  struct CacheEntry {
    std::uint64_t redraw;
    tui::Text text;
    tui::Index cursor;
    Positions positions;
  };
  static constexpr std::size_t CACHE_SIZE = 8;

  const Positions& cached_positions(const tui::Document& document, std::uint64_t redraw) const;
  bool is_bracket(char32_t c) const;

  std::u32string chars_;
  std::size_t max_cursor_distance_;
  mutable std::mutex cache_mutex_;
  mutable std::deque<CacheEntry> cache_;
};

}  // namespace plok

#pragma once
// A second, deliberately small terminal emulator that counts character widths the way many real
// terminals do and this program does not: spacing vowel signs take a cell of their own, Hangul
// vowel and final jamo join the cell before them, an emoji after a zero-width joiner, a skin tone
// after an emoji and the second half of a flag join the glyph before them. The screen a program
// leaves in it must not depend on those widths. It knows only text, cursor placement and erasing;
// colours and modes are ignored.
#include <string>
#include <string_view>
#include <vector>

#include "pty_process.h"

namespace e2e {

class DisputingTerminal {
 public:
  explicit DisputingTerminal(TermSize size);

  void feed(std::string_view bytes);

  // The row as drawn, a wide glyph once, blanks kept.
  std::string text_at(int row) const;
  // Every row, numbered, for failure messages.
  std::string dump() const;

 private:
  struct Cell {
    std::string text = " ";  // UTF-8 of the glyph: a base and what joined it
    int width = 1;           // 2 for a wide glyph, 0 for its second cell
  };
  enum class Parse { Text, Escape, Csi, String, StringEscape };

  void byte(unsigned char b);
  void control(unsigned char b);
  void csi(char final);
  void print(char32_t c);
  // Whether `c` joins the glyph left of the cursor instead of taking cells of its own.
  bool joins_previous(char32_t c) const;
  int width_of(char32_t c) const;
  void put(int col, int row, Cell cell);
  void erase(int col, int row, int count);
  void new_line();
  Cell& at(int col, int row) { return grid_[static_cast<std::size_t>(row * size_.cols + col)]; }
  const Cell& at(int col, int row) const { return grid_[static_cast<std::size_t>(row * size_.cols + col)]; }
  int param(std::size_t i, int fallback) const;

  TermSize size_;
  std::vector<Cell> grid_;
  int row_ = 0;
  int col_ = 0;
  bool wrap_pending_ = false;
  bool autowrap_ = true;
  Parse parse_ = Parse::Text;
  std::string sequence_;     // parameters of the CSI sequence being read
  std::string utf8_;         // bytes of a code point not yet complete
  std::size_t utf8_need_ = 0;
  char32_t last_ = 0;        // the last code point printed, for joining
};

}  // namespace e2e

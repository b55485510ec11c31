#pragma once
// A terminal emulator (libvterm) that renders everything the program writes, so tests read the
// screen a user would see: text and colours per cell, cursor and terminal modes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pty_process.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

struct Color {
  enum class Kind { Default, Indexed, Rgb };
  Kind kind = Kind::Default;
  std::uint8_t index = 0;  // for Indexed
  std::uint8_t red = 0, green = 0, blue = 0;  // for Rgb

  static Color indexed(std::uint8_t index) { return {Kind::Indexed, index}; }
  bool operator==(const Color&) const = default;
};
std::string describe(const Color& color);
inline void PrintTo(const Color& color, std::ostream* out) { *out << describe(color); }

struct Cell {
  std::string text;  // UTF-8 of the cell's character(s); " " for an empty cell
  int width = 1;     // 2 for the first cell of a wide character, 0 for its second cell (text "")
  Color fg;
  Color bg;
  bool bold = false;
  bool reverse = false;
};

struct CursorState {
  int row = 0;
  int col = 0;
  bool visible = true;
};

class VirtualScreen {
 public:
  // `reply` receives what the terminal answers to queries (e.g. cursor position reports).
  explicit VirtualScreen(TermSize size, std::function<void(std::string_view)> reply = {});
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  void feed(std::string_view bytes);
  void resize(TermSize size);

  TermSize size() const { return size_; }
  // The row as drawn, one entry per character (a wide character once), blanks kept.
  std::string text_at(int row) const;
  Cell cell_at(int row, int col) const;
  // The first row whose text contains `text`.
  std::optional<int> row_containing(std::string_view text) const;
  // The cell column where `text` (a whole number of characters) starts in `row`.
  std::optional<int> column_of(int row, std::string_view text) const;
  CursorState cursor() const;
  bool alt_screen() const { return alt_screen_; }
  bool mouse_reporting() const { return mouse_mode_ != 0; }
  // Every row, numbered, for failure messages.
  std::string dump() const;

 private:
  struct VTermDeleter {
    void operator()(VTerm* vt) const;
  };

  friend struct VTermCallbacks;
  void set_termprop(int prop, int value);

  TermSize size_;
  std::function<void(std::string_view)> reply_;
  std::unique_ptr<VTerm, VTermDeleter> vt_;
  VTermScreen* screen_ = nullptr;
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  int mouse_mode_ = 0;
};

// `text` without trailing blanks.
std::string trim_right(std::string_view text);

}  // namespace e2e

/*
 * Runs terminal output through libvterm and answers questions about the resulting screen. libvterm
 * owns the cell grid and the cursor position; the class itself keeps the size and a few modes,
 * which arrive through callbacks while feed() runs. cell_at() translates one libvterm cell, and
 * text_at() joins a row of them into the string that row_containing() and dump() use. column_of()
 * walks cells instead, because a byte offset in that string is not a screen column.
 */
#include "virtual_screen.h"

#include <vterm.h>

#include <sstream>

#include "utf8_encode.h"

namespace e2e {

namespace {

// libvterm's mark for the second cell of a wide character.
constexpr std::uint32_t WIDE_CONTINUATION = 0xFFFFFFFF;

// The default test comes first because libvterm's default flag sits beside an ordinary RGB or
// indexed value; tested later, a default colour would pass for an explicit one.
Color to_color(const VTermColor& c, bool is_foreground) {
  if (is_foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return {};
  if (VTERM_COLOR_IS_INDEXED(&c)) return Color::indexed(c.indexed.idx);
  return {Color::Kind::Rgb, 0, c.rgb.red, c.rgb.green, c.rgb.blue};
}

}  // namespace

struct VTermCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    // VTermValue is a union, so the property's type decides which member may be read. Strings and
    // colours become 0, for properties that set_termprop() ignores.
    const int number = vterm_get_prop_type(prop) == VTERM_VALUETYPE_BOOL ? value->boolean
                       : vterm_get_prop_type(prop) == VTERM_VALUETYPE_INT ? value->number
                                                                          : 0;
    static_cast<VirtualScreen*>(user)->set_termprop(prop, number);
    // Non-zero accepts the property; on 0 libvterm would not apply it to its own state.
    return 1;
  }
  static void output(const char* bytes, std::size_t len, void* user) {
    auto* self = static_cast<VirtualScreen*>(user);
    if (self->reply_) self->reply_(std::string_view(bytes, len));
  }
  static constexpr VTermScreenCallbacks screen{nullptr, nullptr, nullptr, &settermprop,
                                               nullptr, nullptr, nullptr, nullptr};
};

void VirtualScreen::VTermDeleter::operator()(VTerm* vt) const { vterm_free(vt); }

VirtualScreen::VirtualScreen(TermSize size, std::function<void(std::string_view)> reply)
    : size_(size), reply_(std::move(reply)), vt_(vterm_new(size.rows, size.cols)) {
  vterm_set_utf8(vt_.get(), 1);
  vterm_output_set_callback(vt_.get(), &VTermCallbacks::output, this);
  // Belongs to the VTerm and is freed with it.
  screen_ = vterm_obtain_screen(vt_.get());
  vterm_screen_set_callbacks(screen_, &VTermCallbacks::screen, this);
  // Must precede the program's output: without an alternate buffer libvterm refuses the switch and
  // alt_screen_ stays false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VirtualScreen::~VirtualScreen() = default;

// A piece may end inside an escape sequence or a UTF-8 character; libvterm keeps the partial state
// for the next call. reply_ can run before this returns.
void VirtualScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_.get(), bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VirtualScreen::resize(TermSize size) {
  // size_ bounds the loops of the queries, so it has to change together with libvterm's size.
  size_ = size;
  vterm_set_size(vt_.get(), size.rows, size.cols);
}

void VirtualScreen::set_termprop(int prop, int value) {
  switch (prop) {
    case VTERM_PROP_ALTSCREEN: alt_screen_ = value != 0; break;
    case VTERM_PROP_CURSORVISIBLE: cursor_visible_ = value != 0; break;
    case VTERM_PROP_MOUSE: mouse_mode_ = value; break;
    default: break;
  }
}

Cell VirtualScreen::cell_at(int row, int col) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &raw);
  Cell cell;
  if (raw.chars[0] == WIDE_CONTINUATION) {
    cell.width = 0;
  } else {
    // A cell can hold a base character with combining marks, such as e and U+0301, ended by 0
    // unless the array is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) append_utf8(cell.text, raw.chars[i]);
    if (cell.text.empty()) cell.text = " ";
    cell.width = raw.width;
  }
  cell.fg = to_color(raw.fg, true);
  cell.bg = to_color(raw.bg, false);
  cell.bold = raw.attrs.bold != 0;
  cell.reverse = raw.attrs.reverse != 0;
  return cell;
}

std::string VirtualScreen::text_at(int row) const {
  std::string text;
  for (int col = 0; col < size_.cols;) {
    const Cell cell = cell_at(row, col);
    text += cell.text;
    // A wide character at column 1 moves on to column 3. Width 0 still advances by one, or the
    // loop would not end.
    col += cell.width > 0 ? cell.width : 1;
  }
  return text;
}

std::optional<int> VirtualScreen::row_containing(std::string_view text) const {
  for (int row = 0; row < size_.rows; ++row) {
    if (text_at(row).find(text) != std::string::npos) return row;
  }
  return std::nullopt;
}

// From each starting cell, joins cells until there are at least as many bytes as in `text`, then
// compares exactly. With a three-byte wide character before "ab", column 0 fails, column 1 is its
// second half and is skipped, and column 2 is returned.
std::optional<int> VirtualScreen::column_of(int row, std::string_view text) const {
  for (int col = 0; col < size_.cols; ++col) {
    if (cell_at(row, col).width == 0) continue;
    std::string joined;
    for (int c = col; c < size_.cols && joined.size() < text.size();) {
      const Cell cell = cell_at(row, c);
      joined += cell.text;
      c += cell.width > 0 ? cell.width : 1;
    }
    if (joined == text) return col;
  }
  return std::nullopt;
}

CursorState VirtualScreen::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return {pos.row, pos.col, cursor_visible_};
}

std::string VirtualScreen::dump() const {
  std::ostringstream out;
  for (int row = 0; row < size_.rows; ++row) out << (row < 10 ? " " : "") << row << "|" << trim_right(text_at(row)) << "\n";
  return out.str();
}

std::string describe(const Color& color) {
  switch (color.kind) {
    case Color::Kind::Default: return "default";
    case Color::Kind::Indexed: return "palette " + std::to_string(color.index);
    case Color::Kind::Rgb: break;
  }
  return "rgb(" + std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue) + ")";
}

std::string trim_right(std::string_view text) {
  // "ab  " gives end = 1, so two bytes are kept; an empty or all-blank text has no such position
  // and gives "".
  const auto end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace e2e

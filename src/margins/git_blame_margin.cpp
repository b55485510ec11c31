/*
 * Draws the blame column from the blame entries in `globals`. A width query comes first: it stores
 * the column's width, and create_margin pads its rows to that stored value, not to the width it is
 * passed. Each displayed row then becomes one fragment, with newline fragments between rows. While
 * the text is unsaved, a hint to save replaces the entries.
 */
#include "margins/git_blame_margin.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <utility>

#include "globals.h"
#include "tui/app/application.h"
#include "tui/text/text.h"
#include "util/git/git_helper.h"

namespace plok {
namespace {

constexpr std::u32string_view SAVE_HINT = U"Save to refresh git blame info...";
constexpr std::u32string_view CONTINUATION = U" \u21b3";
const std::string NO_ENTRY;
// Above this weighted brightness a background takes black text, else white.
constexpr double BRIGHTNESS_THRESHOLD = 125.0;

std::optional<int> hex_pair(std::string_view two) {
  int value = 0;
  // Both characters must be hex digits: "1g" stops after the first one and gives nothing.
  const auto [end, error] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
  if (error != std::errc() || end != two.data() + two.size()) return std::nullopt;
  return value;
}

std::u32string padded(std::u32string text, int width) {
  if (static_cast<int>(text.size()) < width) text.append(static_cast<std::size_t>(width) - text.size(), U' ');
  return text;
}

}  // namespace

std::string blame_style(const std::string& blame_text) {
  if (blame_text == GIT_UNCOMMITTED_TEXT) return "reverse";
  if (blame_text.size() < 6) return "";
  const std::string colour = blame_text.substr(0, 6);
  const auto r = hex_pair(std::string_view(colour).substr(0, 2));
  const auto g = hex_pair(std::string_view(colour).substr(2, 2));
  const auto b = hex_pair(std::string_view(colour).substr(4, 2));
  if (!r || !g || !b) return "";
  // Green weighs most, as it looks brightest. "ff8000" gives 76.2 + 75.1 + 0 = 151.4, above the
  // threshold, so black text; "0000ff" gives 29.1, so white.
  const double brightness = 0.299 * *r + 0.587 * *g + 0.114 * *b;
  return "bg:#" + colour + " fg:#" + (brightness > BRIGHTNESS_THRESHOLD ? "000000" : "FFFFFF");
}

GitBlameMargin::GitBlameMargin(std::function<int()> terminal_columns)
    : terminal_columns_(std::move(terminal_columns)) {}

int GitBlameMargin::width(const tui::Document&) {
  // Reset first, so that the early return below does not leave an old width for the padding.
  width_ = 0;
  if (!globals.git_blame_active || globals.git_blame_by_line.empty()) return 0;
  const auto widest = static_cast<int>(std::min<std::size_t>(globals.git_blame_by_line.widest(), INT_MAX));
  // At most half the terminal: with 80 columns and a widest entry of 60, the margin takes 40.
  // Longer texts are not cut in this class, as padded() only lengthens.
  width_ = std::min(terminal_columns_() / 2, widest);
  return width_;
}

tui::Fragments GitBlameMargin::create_margin(const tui::WindowRenderInfo& info, int, int) {
  tui::Fragments out;
  if (!globals.git_blame_active) return out;
  const bool unsaved = text_is_unsaved();
  const auto& blame = globals.git_blame_by_line;
  std::optional<std::size_t> previous_line;
  std::string line_style;  // of the line's first row; its continuation rows add bold
  for (const std::size_t line : info.displayed_lines) {
    std::string style;
    std::u32string text;
    if (unsaved) {
      style = "reverse";
      text = SAVE_HINT;
    } else if (previous_line == line) {
      style = line_style + " bold";
      text = CONTINUATION;
    } else {
      // The blame can have fewer entries than the text has lines; the extra lines get an empty
      // entry.
      const std::string& entry = line < blame.size() ? blame[line] : NO_ENTRY;
      style = blame_style(entry);
      text = tui::to_u32(entry);
    }
    if (!out.empty()) out.push_back({"", U"\n", {}});
    out.push_back({style, padded(std::move(text), width_), {}});
    // Kept from the first row only, so a third row of the same line gets " bold" once and not
    // twice.
    if (previous_line != line) line_style = style;
    previous_line = line;
  }
  return out;
}

int current_terminal_columns() {
  const tui::Application* app = tui::Application::current();
  return app ? app->size().width : 0;
}

}  // namespace plok

/*
 * Tests key presses by comparing the decoded key together with the raw data, so a press that
 * matches in only one of them is refused.
 */
#include "commands/key_checks.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace plok {

bool is_valid_char(const tui::KeyPress& press) { return press.is_typed_character(); }

bool check_control_7(const tui::KeyPress& press) {
  return press.key == tui::Key(U'_', tui::Ctrl) && press.data == "\x1f";
}

namespace {

// The sizes must match before std::equal runs, since it reads one character of `sequence` per
// press and a longer queue would run past the end.
bool spells(const std::vector<tui::KeyPress>& queued, std::string_view sequence) {
  if (queued.size() != sequence.size()) return false;
  return std::equal(queued.begin(), queued.end(), sequence.begin(), [](const tui::KeyPress& press, char c) {
    const std::string text(1, c);
    return press.key == tui::Key(static_cast<char32_t>(c)) && press.data == text;
  });
}

}  // namespace

bool check_control_slash(const std::vector<tui::KeyPress>& queued) {
  constexpr std::array<std::string_view, 2> sequences{"[1;5o", "O5o"};
  return std::any_of(sequences.begin(), sequences.end(),
                     [&](std::string_view sequence) { return spells(queued, sequence); });
}

}  // namespace plok

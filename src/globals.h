#pragma once
// The editor state shared by every module, the lock that guards it, and the small shared
// definitions (directions, special characters).
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "blame_lines.h"
#include "tui/text/text.h"

namespace tui {
class Button;
class Checkbox;
class Container;
class MenuContainer;
class MenuItem;
class TextArea;
}  // namespace tui

namespace plok {

// The editor state, grouped by who writes it. Every field is read and written under
// `state_lock` unless its group says otherwise; the threads and what each may touch are listed in
// src/README.md.
struct Globals {
  // ---- Set once at start-up, before any other thread runs.
  std::string file_path;  // as typed on the command line
  std::string file_name;
  bool read_only = false;

  // ---- Handles of the main screen's elements: each is set once when its element is built and
  // kept until the process ends. The refresh thread reads them under the lock (focus checks).
  std::shared_ptr<tui::TextArea> text_field;
  std::shared_ptr<tui::MenuContainer> root_container;
  std::shared_ptr<tui::MenuItem> git_blame_menu_item;
  std::shared_ptr<tui::Container> find_toolbar;
  std::shared_ptr<tui::TextArea> find_toolbar_text_field;
  std::shared_ptr<tui::Button> find_toolbar_up_button;
  std::shared_ptr<tui::Button> find_toolbar_down_button;
  std::shared_ptr<tui::Checkbox> find_toolbar_match_case_checkbox;
  std::shared_ptr<tui::Button> find_toolbar_close_button;
  std::shared_ptr<tui::Container> replace_toolbar;
  std::shared_ptr<tui::TextArea> replace_toolbar_text_field;
  std::shared_ptr<tui::Button> replace_toolbar_replace_button;
  std::shared_ptr<tui::Button> replace_toolbar_replace_all_button;

  // ---- Written by the UI thread (commands); the refresh thread reads some under the lock.
  bool show_find_window = false;
  bool show_replace_window = false;
  bool completion_active = false;  // word completion mode: on with Ctrl+Space, off at a non-word key
  bool git_blame_active = false;
  bool save_in_progress = false;
  std::uint64_t save_count = 0;  // saves begun; a check that read the file unlocked compares it
  std::atomic<bool> exit_request{false};  // read without the lock by the refresh thread

  // ---- Written by both: the UI thread when it saves or restores, the refresh thread when it
  // reloads a file changed outside or learns how a restore ended.
  tui::Text saved_text;
  bool git_revert_failed = false;

  // ---- Published by the refresh thread under the lock; the UI thread only reads them.
  std::string git_dir;
  std::string relative_file_path_from_git_dir;
  std::string git_branch;
  bool git_dirty_indicator = false;
  bool git_untracked = true;
  std::map<std::size_t, std::string> git_status_by_line;  // 0-based line -> marker markup
  BlameLines git_blame_by_line;

  // ---- The UI thread's memo of text_is_unsaved(): comparing two distinct large texts reads
  // them whole, and the question comes with every redraw.
  struct UnsavedAnswer {
    tui::Text text;
    tui::Text saved;
    bool unsaved = false;
  } unsaved_answer;
};

extern Globals globals;

// Guards `globals` and the main text area's buffer. The UI thread holds it while program code
// runs; other threads take it only to copy inputs and publish results.
extern std::recursive_mutex state_lock;

// True when the main text area's text differs from `saved_text`, compared as whole texts.
bool text_is_unsaved();

class Direction {
 public:
  static const Direction Down;
  static const Direction Left;
  static const Direction Right;
  static const Direction Up;

  constexpr std::string_view text() const { return text_; }
  constexpr bool operator==(const Direction&) const = default;

 private:
  constexpr explicit Direction(std::string_view text) : text_(text) {}
  std::string_view text_;
};

inline constexpr Direction Direction::Down{"down"};
inline constexpr Direction Direction::Left{"left"};
inline constexpr Direction Direction::Right{"right"};
inline constexpr Direction Direction::Up{"up"};

inline constexpr std::array<char32_t, 3> opening_special_chars{U'{', U'(', U'['};
inline constexpr std::array<char32_t, 3> closing_special_chars{U'}', U')', U']'};
inline constexpr std::array<char32_t, 2> opening_and_closing_special_chars{U'"', U'\''};
inline constexpr std::array<std::pair<char32_t, char32_t>, 5> special_char_mapping{{
    {U'[', U']'},
    {U'(', U')'},
    {U'{', U'}'},
    {U'"', U'"'},
    {U'\'', U'\''},
}};

// The refresh loop sleeps in steps of this length between its cycles, looking at `exit_request`
// after each; the exit waits a little longer than one step so the loop has seen it.
inline constexpr std::chrono::duration<double> REFRESH_SUB_INTERVAL{0.1};

}  // namespace plok

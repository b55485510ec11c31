/*
 * Lets the find and replace toolbars act as one unit, working on the widgets held in `globals`.
 * The key table turns function keys into calls that close the toolbars, move between matches or
 * replace them. When the find text or the main text changes, the matches are counted again, and
 * the count picks the style of the find field and whether the cursor may move. The focus walk
 * builds its table afresh for each step, so it follows whether the replace toolbar is shown at
 * that moment.
 */
#include "toolbars/find_replace_toolbars.h"

#include <stdexcept>
#include <vector>

#include "toolbars/find.h"
#include "toolbars/replace_match.h"
#include "tui/app/application.h"
#include "tui/layout/layout.h"
#include "tui/layout/render_context.h"
#include "tui/widgets/button.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"

namespace plok {
namespace {

// The replace functions push the main buffer's undo state themselves, so the bindings ask for no
// save of their own.
constexpr bool NO_SNAPSHOT = false;

tui::KeyHandler run(void (*command)()) {
  return [command](tui::KeyPressEvent&) { command(); };
}

tui::Layout& layout() {
  tui::Application* app = tui::Application::current();
  if (app == nullptr) throw std::logic_error("the toolbars need a running application");
  return app->layout();
}

void set_find_field_style(const char* style) {
  globals.find_toolbar_text_field->window()->options().style = tui::join_styles("class:text-area", style);
}

// One row of the walk: the element and where Tab and Shift+Tab go from it.
struct WalkStep {
  tui::ContainerPtr element;
  tui::ContainerPtr right;
  tui::ContainerPtr left;
};

// With the replace toolbar shown, Tab runs find, replace, up, down, match case, close, replace
// one, replace all and back to find; without it, find, up, down, match case, close and back.
// `left` must stay the exact inverse of `right`.
std::vector<WalkStep> walk_table() {
  const bool shown = globals.show_replace_window;
  const tui::ContainerPtr find = globals.find_toolbar_text_field;
  const tui::ContainerPtr up = globals.find_toolbar_up_button;
  const tui::ContainerPtr down = globals.find_toolbar_down_button;
  const tui::ContainerPtr match_case = globals.find_toolbar_match_case_checkbox;
  const tui::ContainerPtr close = globals.find_toolbar_close_button;
  const tui::ContainerPtr replace = globals.replace_toolbar_text_field;
  const tui::ContainerPtr replace_one = globals.replace_toolbar_replace_button;
  const tui::ContainerPtr replace_all = globals.replace_toolbar_replace_all_button;
  return {
      {find, shown ? replace : up, shown ? replace_all : close},
      {up, down, shown ? replace : find},
      {down, match_case, up},
      {match_case, close, down},
      {close, shown ? replace_one : find, match_case},
      {replace, up, find},
      {replace_one, replace_all, close},
      {replace_all, find, replace_one},
  };
}

}  // namespace

tui::KeyBindingsPtr get_find_and_replace_toolbar_key_bindings() {
  using tui::Key;
  using tui::KeyCode;
  auto bindings = std::make_shared<tui::KeyBindings>();
  bindings->add({Key(KeyCode::Escape)}, run(close_find_and_replace_toolbar), NO_SNAPSHOT);
  bindings->add({Key(KeyCode::F2)}, run([] { move_cursor_to_next_match(false, true); }), NO_SNAPSHOT);
  // With false, a match at the cursor itself doesn't count, so repeated presses move on.
  bindings->add({Key(KeyCode::F3)}, run([] { move_cursor_to_next_match(false); }), NO_SNAPSHOT);
  bindings->add({Key(KeyCode::F4)}, run([] { replace_match(); }), NO_SNAPSHOT);
  bindings->add({Key(KeyCode::F5)}, run([] { replace_match(true); }), NO_SNAPSHOT);
  return bindings;
}

void handle_on_find_toolbar_input_changed(bool move_cursor) {
  if (!globals.find_toolbar_text_field) return;
  // An empty query has no matches either, but it keeps the normal style because nothing was looked
  // for yet.
  if (count_find_matches() > 0 || get_find_query().text.empty()) {
    set_find_field_style("class:find-and-replace-textfield");
    if (move_cursor) move_cursor_to_next_match(true);
  } else {
    set_find_field_style("class:find-and-replace-textfield-no-match");
  }
}

void update_find_toolbar_if_visible() {
  if (globals.show_find_window) handle_on_find_toolbar_input_changed(false);
}

void walk_through_find_and_replace_toolbar(const Direction& direction) {
  if (direction != Direction::Right && direction != Direction::Left) {
    throw std::logic_error("the toolbar walk goes right or left, not " + std::string(direction.text()));
  }
  tui::Layout& focus = layout();
  for (const WalkStep& step : walk_table()) {
    // Elements not built yet are null in the table; those rows are passed over.
    if (step.element != nullptr && focus.has_focus(step.element)) {
      focus.focus(direction == Direction::Right ? step.right : step.left);
      return;
    }
  }
  throw std::logic_error("the toolbar walk needs the focus inside the find or replace toolbar");
}

}  // namespace plok

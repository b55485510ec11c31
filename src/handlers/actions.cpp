/*
 * Carries out the commands that leave the editor, switch between text and menu bar, and open the
 * find and replace toolbars, by setting flags in `globals` and moving the focus. Every real exit
 * ends in end_program, whether called directly or from the unsaved changes dialog.
 */
#include "handlers/actions.h"

#include <chrono>
#include <thread>

#include "dialogs/unsaved_changes_dialog.h"
#include "globals.h"
#include "handlers/git_actions.h"
#include "handlers/keys_movement.h"
#include "handlers/keys_save.h"
#include "tui/app/application.h"
#include "tui/widgets/menu_container.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

// Focuses a toolbar field and selects its text.
void focus_and_select(const std::shared_ptr<tui::TextArea>& field) {
  tui::Application* app = tui::Application::current();
  if (!app || !field) return;
  app->layout().focus(field);
  // Takes no field as an argument, so the focus has to move first.
  handle_select_all();
}

}  // namespace

void handle_exit() {
  if (globals.completion_active) {
    globals.completion_active = false;
    if (globals.text_field) globals.text_field->buffer().cancel_completion();
    return;
  }
  if (globals.show_find_window) {
    globals.show_find_window = false;
    // The replace toolbar is opened on top of the find toolbar, so one press takes away both.
    globals.show_replace_window = false;
    return;
  }
  if (globals.git_blame_active) {
    handle_toggle_git_blame();
    return;
  }
  if (text_is_unsaved()) {
    show_unsaved_changes_dialog({
        // A failed write is reported and the program stays, so the text is not lost.
        .save_and_exit =
            [] {
              if (save_or_report()) end_program();
            },
        .exit_without_saving = end_program,
    });
    return;
  }
  end_program();
}

void end_program() {
  globals.exit_request = true;
  // Waits 0.15 s for a step of 0.1 s: a refresh loop that has just gone to sleep wakes and sees
  // the flag before the event loop ends.
  std::this_thread::sleep_for(REFRESH_SUB_INTERVAL * 1.5);
  if (tui::Application* app = tui::Application::current()) app->exit(0);
}

void handle_menu() {
  tui::Application* app = tui::Application::current();
  if (!app || !globals.root_container || !globals.text_field) return;
  tui::Layout& layout = app->layout();
  if (layout.has_focus(globals.root_container->window())) {
    layout.focus(globals.text_field->window());
  } else {
    layout.focus(globals.root_container->window());
  }
}

void handle_find() {
  globals.show_replace_window = false;
  globals.show_find_window = true;
  focus::main_buffer().exit_selection();
  move_cursor_to_next_match(true);
  focus_and_select(globals.find_toolbar_text_field);
}

void handle_replace() {
  handle_find();
  // Must follow handle_find, which clears this flag.
  globals.show_replace_window = true;
  focus_and_select(globals.replace_toolbar_text_field);
}

}  // namespace plok

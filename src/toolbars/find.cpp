/*
 * Creates the find toolbar's widgets, wires them to the search functions, and closes the find and
 * replace toolbars. Editing the text and toggling the case box lead to the same handler, so either
 * one updates the search. The widgets live in `globals`, where other code can reach them.
 */
#include "toolbars/find.h"

#include <memory>
#include <vector>

#include "globals.h"
#include "toolbars/find_replace_toolbars.h"
#include "toolbars/toolbar_parts.h"
#include "tui/app/application.h"
#include "tui/layout/layout.h"
#include "tui/widgets/button.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {

tui::ContainerPtr build_find_toolbar() {
  globals.find_toolbar_text_field = toolbar_field();
  globals.find_toolbar_text_field->buffer().on_text_changed([](tui::Buffer&) { handle_on_find_toolbar_input_changed(); });
  globals.find_toolbar_up_button =
      std::make_shared<tui::Button>(U"Up (F2)", [] { move_cursor_to_next_match(false, true); });
  globals.find_toolbar_down_button = std::make_shared<tui::Button>(U"Down (F3)", [] { move_cursor_to_next_match(false); });
  globals.find_toolbar_match_case_checkbox = std::make_shared<tui::Checkbox>(U"Match Case");
  globals.find_toolbar_match_case_checkbox->set_on_change([](bool) { handle_on_find_toolbar_input_changed(); });
  globals.find_toolbar_close_button = std::make_shared<tui::Button>(U"Close (Esc)", close_find_and_replace_toolbar);
  // Takes the widgets from `globals`, so they must all be assigned before this point.
  globals.find_toolbar = toolbar_frame({
      toolbar_label(U"Find:    "),
      globals.find_toolbar_text_field,
      toolbar_label(U" "),
      globals.find_toolbar_up_button,
      toolbar_label(U" "),
      globals.find_toolbar_down_button,
      toolbar_label(U" "),
      globals.find_toolbar_match_case_checkbox,
      toolbar_label(U" "),
      globals.find_toolbar_close_button,
  });
  return globals.find_toolbar;
}

void close_find_and_replace_toolbar() {
  tui::Buffer& buffer = focus::main_buffer();
  const FindQuery query = get_find_query();
  if (const auto start = find_matches(buffer.text(), query)->next_occurrence(buffer.cursor_position())) {
    // The end is passed first and the start second, so the cursor lands on the start: a four-unit
    // match at 10 gives 14, then 10.
    select_range(buffer, *start + query.text.size(), *start);
  }
  // Without a running application or a main text field only the focus change is skipped; both
  // toolbars are still hidden below.
  if (tui::Application* app = tui::Application::current(); app && globals.text_field) {
    app->layout().focus(globals.text_field);
  }
  globals.show_find_window = false;
  globals.show_replace_window = false;
}

}  // namespace plok

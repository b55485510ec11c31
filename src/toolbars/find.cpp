#include "toolbars/find.h"

#include <memory>
#include <utility>
#include <vector>

#include "globals.h"
#include "toolbars/find_replace_toolbars.h"
#include "toolbars/toolbar_parts.h"
#include "tui/app/application.h"
#include "tui/layout/layout.h"
#include "tui/widgets/button.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/label.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

// The toolbar's texts, from the full look down to the one for the narrowest terminals.
struct FindLook {
  std::u32string label, up, down, match_case, close, gap;
  int button_width;
};
const FindLook FIND_LOOKS[] = {
    {U"Find:    ", U"Up (F2)", U"Down (F3)", U"Match Case", U"Close (Esc)", U" ", 12},
    {U"Find: ", U"Up", U"Down", U"Case", U"Close", U" ", 0},
    {U"Find:", U"F2", U"F3", U"Aa", U"Esc", U"", 0},
};

ToolbarLooks find_looks(const std::shared_ptr<tui::Label>& label, const std::vector<std::shared_ptr<tui::Label>>& gaps) {
  ToolbarLooks looks;
  for (const FindLook& look : FIND_LOOKS) {
    looks.push_back([&look, label, gaps] {
      label->set_text(look.label);
      for (const auto& gap : gaps) gap->set_text(look.gap);
      for (const auto& [button, text] : {std::pair{globals.find_toolbar_up_button, look.up},
                                         {globals.find_toolbar_down_button, look.down},
                                         {globals.find_toolbar_close_button, look.close}}) {
        button->set_text(text);
        button->set_width(look.button_width);
      }
      globals.find_toolbar_match_case_checkbox->set_text(look.match_case);
    });
  }
  return looks;
}

}  // namespace

tui::ContainerPtr build_find_toolbar() {
  globals.find_toolbar_text_field = toolbar_field();
  globals.find_toolbar_text_field->buffer().on_text_changed([](tui::Buffer&) { handle_on_find_toolbar_input_changed(); });
  globals.find_toolbar_up_button =
      std::make_shared<tui::Button>(U"Up (F2)", [] { move_cursor_to_next_match(false, true); });
  globals.find_toolbar_down_button = std::make_shared<tui::Button>(U"Down (F3)", [] { move_cursor_to_next_match(false); });
  globals.find_toolbar_match_case_checkbox = std::make_shared<tui::Checkbox>(U"Match Case");
  globals.find_toolbar_match_case_checkbox->set_on_change([](bool) { handle_on_find_toolbar_input_changed(); });
  globals.find_toolbar_close_button = std::make_shared<tui::Button>(U"Close (Esc)", close_find_and_replace_toolbar);
  const auto label = toolbar_label(FIND_LOOKS[0].label);
  const std::vector<std::shared_ptr<tui::Label>> gaps{toolbar_label(U" "), toolbar_label(U" "), toolbar_label(U" "),
                                                      toolbar_label(U" ")};
  globals.find_toolbar = toolbar_frame(
      {
          label,
          globals.find_toolbar_text_field,
          gaps[0],
          globals.find_toolbar_up_button,
          gaps[1],
          globals.find_toolbar_down_button,
          gaps[2],
          globals.find_toolbar_match_case_checkbox,
          gaps[3],
          globals.find_toolbar_close_button,
      },
      globals.find_toolbar_text_field, find_looks(label, gaps));
  return globals.find_toolbar;
}

void close_find_and_replace_toolbar() {
  tui::Buffer& buffer = focus::main_buffer();
  const FindQuery query = get_find_query();
  if (const auto start = find_matches(buffer.text(), query)->next_occurrence(buffer.cursor_position())) {
    select_range(buffer, *start + query.text.size(), *start);
  }
  if (tui::Application* app = tui::Application::current(); app && globals.text_field) {
    app->layout().focus(globals.text_field);
  }
  globals.show_find_window = false;
  globals.show_replace_window = false;
}

}  // namespace plok

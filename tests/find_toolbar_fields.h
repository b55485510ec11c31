#pragma once
// The find toolbar's text field and case box in the editor state, for one test: made on entry,
// removed on exit with the toolbar hidden.
#include <memory>

#include "globals.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"

namespace plok {

struct FindToolbarFields {
  FindToolbarFields() {
    globals.find_toolbar_text_field = std::make_shared<tui::TextArea>(tui::TextAreaOptions{.multiline = false});
    globals.find_toolbar_match_case_checkbox = std::make_shared<tui::Checkbox>(U"Match Case");
  }
  ~FindToolbarFields() {
    globals.show_find_window = false;
    globals.find_toolbar_text_field.reset();
    globals.find_toolbar_match_case_checkbox.reset();
  }
  FindToolbarFields(const FindToolbarFields&) = delete;
  FindToolbarFields& operator=(const FindToolbarFields&) = delete;
};

}  // namespace plok

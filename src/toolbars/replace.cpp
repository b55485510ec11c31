#include "toolbars/replace.h"

#include <memory>

#include "globals.h"
#include "toolbars/replace_match.h"
#include "toolbars/toolbar_parts.h"
#include "tui/widgets/button.h"
#include "tui/widgets/text_area.h"

namespace plok {

tui::ContainerPtr build_replace_toolbar() {
  globals.replace_toolbar_text_field = toolbar_field();
  globals.replace_toolbar_replace_button = std::make_shared<tui::Button>(U"Replace (F4)", [] { replace_match(); });
  globals.replace_toolbar_replace_all_button =
      std::make_shared<tui::Button>(U"Replace All (F5)", [] { replace_match(true); });
  globals.replace_toolbar = toolbar_frame({
      toolbar_label(U"Replace: "),
      globals.replace_toolbar_text_field,
      toolbar_label(U" "),
      globals.replace_toolbar_replace_button,
      toolbar_label(U" "),
      globals.replace_toolbar_replace_all_button,
  });
  return globals.replace_toolbar;
}

}  // namespace plok

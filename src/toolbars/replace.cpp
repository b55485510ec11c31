/*
 * Builds the replace field with its two buttons and the looks the row can take. Each look is a
 * closure that rewrites the label, the gaps and both buttons; the row runs them when its width
 * changes. The closures share ownership of the label and gaps but reach the buttons through
 * `globals`.
 */
#include "toolbars/replace.h"

#include <memory>
#include <utility>
#include <vector>

#include "globals.h"
#include "toolbars/replace_match.h"
#include "toolbars/toolbar_parts.h"
#include "tui/widgets/button.h"
#include "tui/widgets/label.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// The toolbar's texts, from the full look down to the one for the narrowest terminals.
struct ReplaceLook {
  std::u32string label, replace, replace_all, gap;
  int button_width;
};
// The order matters: the row tries the looks from the front and stops at the first that leaves the
// field its minimum width. If none does, the last one stays in force.
const ReplaceLook REPLACE_LOOKS[] = {
    {U"Replace: ", U"Replace (F4)", U"Replace All (F5)", U" ", 12},
    {U"With: ", U"Replace", U"All", U" ", 0},
    {U"With:", U"F4", U"F5", U"", 0},
};

ToolbarLooks replace_looks(const std::shared_ptr<tui::Label>& label,
                           const std::vector<std::shared_ptr<tui::Label>>& gaps) {
  ToolbarLooks looks;
  for (const ReplaceLook& look : REPLACE_LOOKS) {
    // Capturing `look` by reference outlives the loop because it refers to an element of the
    // static array, not to a copy.
    looks.push_back([&look, label, gaps] {
      label->set_text(look.label);
      for (const auto& gap : gaps) gap->set_text(look.gap);
      for (const auto& [button, text] : {std::pair{globals.replace_toolbar_replace_button, look.replace},
                                         {globals.replace_toolbar_replace_all_button, look.replace_all}}) {
        button->set_text(text);
        button->set_width(look.button_width);
      }
    });
  }
  return looks;
}

}  // namespace

tui::ContainerPtr build_replace_toolbar() {
  // Field and buttons are stored before the frame is built, since the looks read the buttons from
  // there.
  globals.replace_toolbar_text_field = toolbar_field();
  globals.replace_toolbar_replace_button = std::make_shared<tui::Button>(U"Replace (F4)", [] { replace_match(); });
  globals.replace_toolbar_replace_all_button =
      std::make_shared<tui::Button>(U"Replace All (F5)", [] { replace_match(true); });
  const auto label = toolbar_label(REPLACE_LOOKS[0].label);
  const std::vector<std::shared_ptr<tui::Label>> gaps{toolbar_label(U" "), toolbar_label(U" ")};
  globals.replace_toolbar = toolbar_frame(
      {
          label,
          globals.replace_toolbar_text_field,
          gaps[0],
          globals.replace_toolbar_replace_button,
          gaps[1],
          globals.replace_toolbar_replace_all_button,
      },
      globals.replace_toolbar_text_field, replace_looks(label, gaps));
  return globals.replace_toolbar;
}

}  // namespace plok

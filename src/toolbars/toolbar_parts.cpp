#include "toolbars/toolbar_parts.h"

#include "toolbars/find_replace_toolbars.h"
#include "tui/layout/split.h"
#include "tui/widgets/frame.h"
#include "tui/widgets/label.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// Wide enough to take all the room the row leaves.
constexpr int FIELD_PREFERRED_WIDTH = 1000;

// Never narrower than it asks to be: on a tight row the field gives way, not a button.
class KeepWidth : public tui::Wrapper {
 public:
  using Wrapper::Wrapper;
  tui::Dimension preferred_width(int max_available) override {
    tui::Dimension d = Wrapper::preferred_width(max_available);
    d.min = d.preferred;
    return d;
  }
};

}  // namespace

std::shared_ptr<tui::TextArea> toolbar_field() {
  tui::TextAreaOptions options;
  options.multiline = false;
  options.focus_on_click = true;
  options.width = FIELD_PREFERRED_WIDTH;
  options.style = "class:find-and-replace-textfield";
  return std::make_shared<tui::TextArea>(std::move(options));
}

tui::ContainerPtr toolbar_label(std::u32string text) {
  tui::LabelOptions options;
  options.width = tui::Dimension::exact(static_cast<int>(text.size()));
  options.dont_extend_width = true;
  return std::make_shared<tui::Label>(std::move(text), std::move(options));
}

tui::ContainerPtr toolbar_frame(std::vector<tui::ContainerPtr> elements) {
  for (auto& element : elements) {
    if (!std::dynamic_pointer_cast<tui::TextArea>(element)) element = std::make_shared<KeepWidth>(element);
  }
  auto row = std::make_shared<tui::VSplit>(std::move(elements));
  row->set_key_bindings(get_find_and_replace_toolbar_key_bindings());
  return std::make_shared<tui::Frame>(row, std::u32string(), "class:find-and-replace-toolbar");
}

}  // namespace plok

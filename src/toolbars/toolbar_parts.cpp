#include "toolbars/toolbar_parts.h"

#include <memory>
#include <optional>
#include <utility>

#include "toolbars/find_replace_toolbars.h"
#include "tui/layout/split.h"
#include "tui/widgets/frame.h"
#include "tui/widgets/label.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// Wide enough to take all the room the row leaves.
constexpr int FIELD_PREFERRED_WIDTH = 1000;
// The least a field gets before the row switches to a shorter look.
constexpr int FIELD_MIN_WIDTH = 10;

// Never narrower than it asks to be: on a tight row the field gives way, not a button. Its
// text changes only with the toolbar's look, so its width is measured once per look.
class KeepWidth : public tui::Wrapper {
 public:
  using Wrapper::Wrapper;
  tui::Dimension preferred_width(int max_available) override {
    if (measured_ && measured_->first == max_available) return measured_->second;
    tui::Dimension d = Wrapper::preferred_width(max_available);
    d.min = d.preferred;
    measured_.emplace(max_available, d);
    return d;
  }
  void forget_width() { measured_.reset(); }

 private:
  std::optional<std::pair<int, tui::Dimension>> measured_;
};

// Takes the widest look that leaves the field its room at the width it is drawn in.
class FittingRow : public tui::Wrapper {
 public:
  FittingRow(tui::ContainerPtr row, tui::ContainerPtr field, ToolbarLooks looks)
      : Wrapper(std::move(row)), field_(std::move(field)), looks_(std::move(looks)) {}

  void write_to_screen(tui::RenderContext& ctx, const tui::Rect& rect, const std::string& parent_style) override {
    // The looks' texts are fixed, so the look depends on the width alone: measuring every part
    // again in each frame would be a large part of a frame's cost.
    if (rect.width != fitted_width_) {
      fit(rect.width);
      fitted_width_ = rect.width;
    }
    Wrapper::write_to_screen(ctx, rect, parent_style);
  }

 private:
  void fit(int width) {
    for (const auto& look : looks_) {
      look();
      for (const auto& child : inner()->children()) {
        if (const auto part = std::dynamic_pointer_cast<KeepWidth>(child)) part->forget_width();
      }
      if (width - width_besides_field(width) >= FIELD_MIN_WIDTH) return;
    }
  }

  int width_besides_field(int width) const {
    int used = 0;
    for (const auto& child : inner()->children()) {
      if (child != field_) used += child->preferred_width(width).preferred;
    }
    return used;
  }

  tui::ContainerPtr field_;
  ToolbarLooks looks_;
  int fitted_width_ = -1;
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

std::shared_ptr<tui::Label> toolbar_label(std::u32string text) {
  tui::LabelOptions options;
  options.dont_extend_width = true;
  return std::make_shared<tui::Label>(std::move(text), std::move(options));
}

tui::ContainerPtr toolbar_frame(std::vector<tui::ContainerPtr> elements, const tui::ContainerPtr& field,
                                ToolbarLooks looks) {
  for (auto& element : elements) {
    if (element != field) element = std::make_shared<KeepWidth>(element);
  }
  auto row = std::make_shared<tui::VSplit>(std::move(elements));
  row->set_key_bindings(get_find_and_replace_toolbar_key_bindings());
  return std::make_shared<tui::Frame>(std::make_shared<FittingRow>(row, field, std::move(looks)), std::u32string(),
                                      "class:find-and-replace-toolbar");
}

}  // namespace plok

#pragma once
// A control showing fragments produced by a function at every redraw.
#include <functional>

#include "tui/layout/ui_control.h"

namespace tui {

using FragmentsFunction = std::function<Fragments()>;

struct FormattedTextOptions {
  bool focusable = false;
  // Position that scrolling keeps in view (content coordinates); it is not shown as a cursor.
  std::function<std::optional<Point>()> get_cursor_position;
  std::shared_ptr<KeyBindings> key_bindings{};
};

class FormattedTextControl : public UIControl {
 public:
  explicit FormattedTextControl(FragmentsFunction text, FormattedTextOptions options = {});
  explicit FormattedTextControl(Fragments text, FormattedTextOptions options = {});

  bool is_focusable() const override { return options_.focusable; }
  std::optional<int> preferred_width(int max_available) override;
  std::optional<int> preferred_height(int width, int max_available) override;
  UIContent create_content(int width, int height) override;

  void set_text(FragmentsFunction text) { text_ = std::move(text); }
  Fragments fragments() const { return text_ ? text_() : Fragments{}; }

 private:
  FragmentsFunction text_;
  FormattedTextOptions options_;
};

}  // namespace tui

#pragma once
// A long read-only text in a dialog, to scroll through; Enter, Space, Escape or Backspace close it.
#include <memory>
#include <string>

#include "tui/widgets/line_lexer.h"

namespace plok {

class ClosableDialog;

std::shared_ptr<ClosableDialog> show_scrollable_dialog(const std::string& title, const std::string& text,
                                                       tui::LineLexerPtr lexer = nullptr);

}  // namespace plok

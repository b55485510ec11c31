#pragma once
// The editor's clipboard: the X selections through xclip, and the clipboard file whenever
// xclip fails (no X display, xclip missing, an error status, output that is not UTF-8).
#include <string>
#include <string_view>

#include "tui/app/clipboard.h"

namespace plok {

class WrapperClipboard : public tui::Clipboard {
 public:
  // Never fails loudly: when both the X selections and the file fail, the text is lost.
  void set_data(const tui::ClipboardData& data) override;
  // Always of the kind "characters", with "\r\n" made "\n"; "" when nothing can be read.
  tui::ClipboardData get_data() override;

  std::u32string get_text() { return get_data().text; }
};

}  // namespace plok

#pragma once
// The editor's clipboard: the X selections through xclip, and the clipboard file whenever
// xclip fails (no X display, xclip missing, an error status, output that is not UTF-8).
#include <string>
#include <string_view>

namespace plok {

class WrapperClipboard {
 public:
  // Never fails loudly: when both the X selections and the file fail, the text is lost.
  void set_text(std::u32string_view text);
  // "\r\n" becomes "\n"; "" when nothing can be read.
  std::u32string get_text() const;
};

}  // namespace plok

/*
 * Both directions try xclip first and turn to the file only when that fails, so a copy xclip
 * accepted leaves the file as it was.
 */
#include "clipboards/wrapper_clipboard.h"

#include "clipboards/file_clipboard.h"
#include "clipboards/x_clipboard.h"
#include "tui/text/text.h"

namespace plok {
namespace {

std::u32string without_crlf(std::u32string_view text) {
  std::u32string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a '\r' directly before '\n' is dropped: "a\r\nb\r" becomes "a\nb\r".
    if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
    result += text[i];
  }
  return result;
}

}  // namespace

void WrapperClipboard::set_data(const tui::ClipboardData& data) {
  const std::string utf8 = tui::to_utf8(data.text);
  if (!XClipboard::write(utf8)) FileClipboard::write(utf8);
}

tui::ClipboardData WrapperClipboard::get_data() {
  auto text = XClipboard::read();
  if (!text) text = FileClipboard::read();
  return {text ? without_crlf(tui::to_u32(*text)) : std::u32string(), tui::SelectionType::Characters};
}

}  // namespace plok

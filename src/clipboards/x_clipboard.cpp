#include "clipboards/x_clipboard.h"

#include "base/utf8.h"
#include "util/system/process.h"

namespace plok {
namespace {

bool write_selection(const std::string& selection, std::string_view text) {
  // xclip stays in the background to serve the selection; its output must not be a pipe we
  // wait on, so both outputs go to /dev/null.
  ProcessOptions options;
  options.input = std::string(text);
  options.capture_output = false;
  const auto result = run_process({"xclip", "-selection", selection}, options);
  return result && result->succeeded();
}

}  // namespace

bool XClipboard::write(std::string_view text) {
  return write_selection("primary", text) && write_selection("clipboard", text);
}

std::optional<std::string> XClipboard::read() {
  auto result = run_process({"xclip", "-selection", "primary", "-o"});
  if (!result || !result->succeeded() || !base::utf8::is_valid(result->output)) return std::nullopt;
  return std::move(result->output);
}

}  // namespace plok

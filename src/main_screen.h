#pragma once
// The editor's one screen: status rows, the text area and the body overlay, with the merged
// style, and the application that runs it.
#include <memory>
#include <optional>
#include <string>

#include "tui/layout/container.h"
#include "tui/layout/layout.h"
#include "tui/style/style.h"
#include "tui/text/text.h"
#include "tui/widgets/text_area.h"
#include "util/text/line_column.h"

namespace tui {
class Application;
}

namespace plok {

struct MainScreen {
  std::shared_ptr<tui::TextArea> text_area;
  tui::ContainerPtr body;  // overlay around the editor stack; its float list stays empty
  std::shared_ptr<tui::Layout> layout;
  std::shared_ptr<const tui::MergedStyle> style;
};

// The text the editor opens for `path`: the file's, but nothing for a file that an extra's
// screen reads itself (a paint board), which may be far too big or not text at all.
tui::Text text_to_edit(const std::string& path);

// Builds the screen from the editor state (`saved_text`, `read_only`) and stores its handles
// in `globals`. Call once, after the start-up checks.
MainScreen build_main_screen();

// The program's application settings.
void configure_application(tui::Application& app, const MainScreen& screen);

// Builds the screen with the cursor at `start` (the text's start when absent), runs the event
// loop until an exit command ends it, and returns the process's exit status.
int run_main_screen(const std::optional<LineColumn>& start = std::nullopt);

}  // namespace plok

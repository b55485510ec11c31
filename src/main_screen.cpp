#include "main_screen.h"

#include <chrono>

#include "background_update/refresh_thread.h"
#include "clipboards/wrapper_clipboard.h"
#include "completers/fuzzy_word_completer.h"
#include "extras/chess/chess_screen.h"
#include "extras/paint/paint_board.h"
#include "extras/paint/paint_file.h"
#include "globals.h"
#include "handlers/unsaved_work.h"
#include "key_bindings/key_bindings.h"
#include "margins/git_blame_margin.h"
#include "margins/git_minimap_margin.h"
#include "menus/main_menu.h"
#include "processors/processor_chain.h"
#include "styles/merged_styles.h"
#include "toolbars/find.h"
#include "toolbars/find_replace_toolbars.h"
#include "toolbars/replace.h"
#include "toolbars/status_bar.h"
#include "tui/app/application.h"
#include "tui/layout/conditional_container.h"
#include "tui/layout/float_container.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/split.h"
#include "tui/widgets/menu_container.h"
#include "util/files/read_file.h"
#include "util/git/git_markers.h"
#include "util/language/lexer_selection.h"

namespace plok {

namespace {

constexpr std::chrono::milliseconds ESCAPE_TIMEOUT{50};

tui::WindowPtr status_window(tui::FragmentsFunction text, tui::WindowOptions options = {}) {
  options.height = tui::Dimension::exact(1);
  return std::make_shared<tui::Window>(std::make_shared<tui::FormattedTextControl>(std::move(text)),
                                       std::move(options));
}

tui::ContainerPtr top_status_bar() {
  tui::WindowOptions options;
  options.style = "class:statusbar";
  return status_window(get_statusbar_top_text, std::move(options));
}

// Two windows in one row; the right one keeps to the right edge.
tui::ContainerPtr bottom_status_bar() {
  tui::WindowOptions right_options;
  right_options.align = tui::Align::Right;
  right_options.dont_extend_width = true;
  tui::SplitOptions row_options;
  row_options.style = "class:statusbar";
  row_options.height = tui::Dimension::exact(1);
  return std::make_shared<tui::VSplit>(
      std::vector<tui::ContainerPtr>{
          status_window(get_statusbar_bottom_left_text),
          status_window([] { return tui::Fragments{{"", tui::to_u32(get_statusbar_bottom_right_text()), {}}}; },
                        std::move(right_options))},
      std::move(row_options));
}

std::shared_ptr<tui::TextArea> main_text_area() {
  tui::TextAreaOptions options;
  options.processors = main_text_area_processors();
  options.lexer = guess_lexer_wrapper(globals.file_path, globals.saved_text);
  options.scrollbar = true;
  options.line_numbers = true;
  options.focus_on_click = true;
  options.completer = std::make_shared<FuzzyWordCompleter>();
  options.complete_while_typing = true;
  options.read_only = globals.read_only;
  options.get_line_prefix = get_line_prefix;
  options.left_margins = {std::make_shared<GitBlameMargin>(current_terminal_columns)};
  options.right_margins = {std::make_shared<GitMinimapMargin>()};
  auto text_area = std::make_shared<tui::TextArea>(std::move(options));
  // Shares the saved text's tree, so comparing the two stays cheap until the first edit.
  text_area->buffer().set_text(globals.saved_text, 0);
  text_area->buffer().on_text_changed([](tui::Buffer&) { update_find_toolbar_if_visible(); });
  return text_area;
}

// A hidden extra's screen in place of the editor's, its style table merged over the main style.
void use_extra_screen(MainScreen& screen, std::shared_ptr<tui::Layout> layout, tui::Style extra_style) {
  std::vector<tui::Style> tables = main_screen_style_tables();
  tables.push_back(std::move(extra_style));
  screen.style = std::make_shared<const tui::MergedStyle>(std::move(tables));
  screen.layout = std::move(layout);
}

}  // namespace

tui::Text text_to_edit(const std::string& path) {
  if (paint::is_paint_file_name(path)) return {};
  return read_file(path);
}

MainScreen build_main_screen() {
  MainScreen screen;
  screen.text_area = main_text_area();
  globals.text_field = screen.text_area;

  const auto editor_stack = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{
      top_status_bar(),
      screen.text_area,
      std::make_shared<tui::ConditionalContainer>(build_find_toolbar(), [] { return globals.show_find_window; }),
      std::make_shared<tui::ConditionalContainer>(build_replace_toolbar(), [] { return globals.show_replace_window; }),
      bottom_status_bar(),
  });
  // Dialogs float over the root container, so the body's own float list stays empty.
  screen.body = std::make_shared<tui::FloatContainer>(editor_stack);
  globals.root_container = get_main_menu(screen.body, init_key_bindings());
  screen.style = std::make_shared<const tui::MergedStyle>(get_main_screen_style());
  screen.layout = std::make_shared<tui::Layout>(globals.root_container, screen.text_area);
  return screen;
}

void configure_application(tui::Application& app, const MainScreen& screen) {
  app.set_layout(screen.layout);
  app.set_style(screen.style);
  app.set_clipboard(std::make_shared<WrapperClipboard>());
  app.set_mouse_support(true);
  app.set_escape_timeout(ESCAPE_TIMEOUT);
  app.set_key_bindings(init_fallback_key_bindings());
  app.set_program_lock(state_lock);
}

int run_main_screen(const std::optional<LineColumn>& start) {
  MainScreen screen = build_main_screen();
  if (start) screen.text_area->buffer().set_cursor_position(index_of(globals.saved_text, *start));
  // The hidden extras' file names swap in their own layout and style at this point; the
  // editor's screen is built all the same.
  if (globals.file_path == chess::CHESS_FILE_NAME) {
    use_extra_screen(screen, chess::build_chess_screen(), chess::chess_style());
  } else if (paint::is_paint_file_name(globals.file_path)) {
    paint::PaintScreen paint_screen = paint::build_paint_screen();
    use_extra_screen(screen, std::move(paint_screen.layout), std::move(paint_screen.style));
  }
  tui::Application app;
  configure_application(app, screen);
  // Worked out now: the file's directory may be gone by the time the text needs rescuing.
  const RescuePlaces rescue = rescue_places(globals.file_path);
  app.set_on_termination([rescue](int) { save_unsaved_work(rescue); });
  // Runs at the loop's first turn, so its message comes after the first screen.
  app.post([rescue] { show_unsaved_work_notice_if_any(rescue); });
  RefreshThread::start();
  try {
    return app.run();
  } catch (...) {
    // A fault ends the program, but never with the user's text: it is kept as after a lost
    // terminal (the screen is already restored), and the next start says where.
    save_unsaved_work(rescue);
    throw;
  }
}

}  // namespace plok

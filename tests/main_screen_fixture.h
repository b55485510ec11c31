#pragma once
// A small stand-in for the editor's screen on the real toolkit: the text area and a one-line
// field standing for the find toolbar in the body, under the menu bar container with the main key table, run by an
// application without a terminal. Keys go in as bytes through the terminal decoder; the screen
// comes out as rows of text.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "decoded_keys.h"
#include "globals.h"
#include "key_codes.h"
#include "key_bindings/key_bindings.h"
#include "menus/main_menu.h"
#include "tui/app/application.h"
#include "tui/layout/split.h"
#include "tui/term/input_decoder.h"
#include "tui/widgets/menu_container.h"
#include "tui/widgets/text_area.h"
#include "test_deadline.h"

namespace plok::testing {

using test_support::decode;

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_globals(); }

  // Builds the screen with `text` as the saved and shown text.
  void build(const std::string& text = "") {
    globals.saved_text = tui::Text(text);
    tui::TextAreaOptions options;
    options.text = tui::to_u32(text);
    options.line_numbers = false;
    options.completer = completer;
    options.complete_while_typing = completer != nullptr;
    text_field = std::make_shared<tui::TextArea>(std::move(options));
    text_field->buffer().set_cursor_position(0);
    globals.text_field = text_field;
    tui::TextAreaOptions field_options;
    field_options.multiline = false;
    toolbar_field = std::make_shared<tui::TextArea>(std::move(field_options));
    globals.find_toolbar = toolbar_field;
    auto body = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{text_field, toolbar_field});
    root = get_main_menu(body, init_key_bindings());
    globals.root_container = root;
    app.reset();  // one application at a time
    app = std::make_unique<tui::Application>(std::make_shared<tui::Layout>(root, text_field));
    app->set_key_bindings(init_fallback_key_bindings());
    render();
  }

  void TearDown() override {
    app.reset();
    reset_globals();
  }

  static void reset_globals() {
    globals.read_only = false;
    globals.text_field.reset();
    globals.root_container.reset();
    globals.find_toolbar.reset();
    globals.git_blame_menu_item.reset();
    globals.git_untracked = true;
    globals.git_status_by_line.clear();
    globals.saved_text = tui::Text();
    globals.save_in_progress = false;
    globals.show_find_window = false;
    globals.show_replace_window = false;
    globals.exit_request = false;
    globals.file_name = "file.txt";
    globals.file_path = "";
  }

  // Bytes as the terminal sends them, decoded and handed over as one batch; then the tasks the
  // handlers posted run and the screen is drawn, as one turn of the loop would.
  void type(const std::string& bytes) {
    app->process_key_presses(decode(bytes));
    turn();
  }

  void click(int x, int y) {
    for (const auto type : {tui::MouseEventType::Down, tui::MouseEventType::Up}) {
      tui::KeyPress press;
      press.key = tui::Key(tui::KeyCode::Mouse);
      press.mouse = tui::MouseEvent{type, tui::MouseButton::Left, x, y, tui::NoMod};
      app->process_key_press(press);
    }
    turn();
  }

  void turn() {
    app->run_posted_tasks();
    render();
  }

  void render() {
    screen = tui::Screen(80, 24);
    app->render(screen);
  }

  std::string row(int y) const {
    std::string out;
    for (int x = 0; x < screen.width(); ++x) {
      const auto& cell = screen.at(x, y);
      if (cell.width > 0) out += cell.grapheme;
    }
    return out;
  }

  std::string screen_text() const {
    std::string out;
    for (int y = 0; y < screen.height(); ++y) out += row(y) + "\n";
    return out;
  }

  bool screen_shows(const std::string& text) const { return screen_text().find(text) != std::string::npos; }

  std::string main_text() const { return text_field->buffer().text().to_utf8(); }

  bool focus_on(const tui::ContainerPtr& element) const { return app->layout().has_focus(element); }

  tui::CompleterPtr completer;  // set before build() to complete while typing
  std::shared_ptr<tui::TextArea> text_field;
  std::shared_ptr<tui::TextArea> toolbar_field;
  std::shared_ptr<tui::MenuContainer> root;
  std::unique_ptr<tui::Application> app;
  tui::Screen screen;
};

using test_support::eventually;

// The same, running the loop's posted tasks before each check.
inline bool eventually(tui::Application& app, const std::function<bool()>& condition,
                       std::chrono::milliseconds deadline = test_support::DEADLINE) {
  return eventually(
      [&] {
        app.run_posted_tasks();
        return condition();
      },
      deadline);
}

}  // namespace plok::testing

// Keystroke to frame on the whole editor screen with a large C file, with the completion mode
// on and off, and the cost of the status rows on a very large file. A keystroke is one typed
// word character at the start of an empty line near the top: with the mode on, the completer
// ranks every word of the file for the one-letter prefix and the popup is drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "completers/fuzzy_word_completer.h"
#include "generated_c_source.h"
#include "globals.h"
#include "main_screen.h"
#include "toolbars/status_bar.h"
#include "tui/app/application.h"
#include "tui/term/input_decoder.h"
#include "tui/term/screen.h"
#include "tui/widgets/text_area.h"
#include "util/text/word_index.h"

namespace {

constexpr std::size_t FILE_BYTES = 20 << 20;
constexpr std::size_t HUGE_FILE_BYTES = 200 << 20;
constexpr int SCREEN_ROWS = 40;
constexpr int SCREEN_COLS = 120;

// The editor's screen on `text`, run by an application without a terminal.
class Editor {
 public:
  // `at_middle`: the empty line goes half-way down the text instead of at the top.
  explicit Editor(const tui::Text& text, bool at_middle = false) {
    plok::globals.file_path = "generated.c";
    plok::globals.file_name = "generated.c";
    plok::globals.saved_text = text;
    screen_ = plok::build_main_screen();
    plok::configure_application(app_, screen_);
    // An empty line to type into.
    const tui::Index line_start = text.line_start(at_middle ? text.line_count() / 2 : 0);
    buffer().set_cursor_position(line_start);
    buffer().insert_text(U"\n");
    buffer().set_cursor_position(line_start);
    frame();
  }
  tui::Buffer& buffer() { return screen_.text_area->buffer(); }

  void press(const std::string& bytes) {
    tui::InputDecoder decoder;
    const auto now = tui::InputDecoder::Clock::now();
    auto presses = decoder.feed(bytes, now);
    const auto rest = decoder.timeout(now + std::chrono::seconds(1));
    presses.insert(presses.end(), rest.begin(), rest.end());
    app_.process_key_presses(std::move(presses));
    app_.run_posted_tasks();
    frame();
  }
  void frame() {
    tui::Screen screen(SCREEN_COLS, SCREEN_ROWS);
    app_.render(screen);
    benchmark::DoNotOptimize(screen);
  }

 private:
  plok::MainScreen screen_;
  tui::Application app_;
};

const tui::Text& large_text() {
  static const tui::Text text(generated_c_source(FILE_BYTES));
  return text;
}

const std::string CTRL_SPACE(1, '\0');
const std::string BACKSPACE = "\x7f";

void typed_keystrokes(benchmark::State& state, bool completion_mode, bool at_middle = false) {
  plok::globals.completion_active = false;
  Editor editor(large_text(), at_middle);
  if (completion_mode) editor.press(CTRL_SPACE);
  std::size_t entries = 0;
  for (auto _ : state) {
    editor.press("c");
    state.PauseTiming();
    const auto& completion = editor.buffer().complete_state();
    entries = completion ? completion->completions.size() : 0;
    editor.press(BACKSPACE);
    state.ResumeTiming();
  }
  state.counters["popup_entries"] = static_cast<double>(entries);
  plok::globals.completion_active = false;
}

void BM_KeystrokeCompletionOff(benchmark::State& state) { typed_keystrokes(state, false); }
BENCHMARK(BM_KeystrokeCompletionOff)->Unit(benchmark::kMillisecond);

void BM_KeystrokeCompletionOn(benchmark::State& state) { typed_keystrokes(state, true); }
BENCHMARK(BM_KeystrokeCompletionOn)->Unit(benchmark::kMillisecond);

void BM_KeystrokeCompletionOnMidFile(benchmark::State& state) { typed_keystrokes(state, true, true); }
BENCHMARK(BM_KeystrokeCompletionOnMidFile)->Unit(benchmark::kMillisecond);

// The first Ctrl+Space reads the whole text once; later keystrokes only the edited stretch.
void BM_WordIndexFirstReading(benchmark::State& state) {
  for (auto _ : state) {
    plok::WordIndex index;
    index.update(large_text());
    benchmark::DoNotOptimize(index.words().size());
  }
}
BENCHMARK(BM_WordIndexFirstReading)->Unit(benchmark::kMillisecond)->Iterations(3);

// The three status texts after an edit near the end of a 200 MB file, with the whole text
// selected: the unsaved mark, the selection's size and the cursor's row and column. The edit
// replaces one character, so the text keeps the saved text's length and the unsaved mark cannot
// be settled by the sizes alone.
void BM_StatusRowsHugeFile(benchmark::State& state) {
  const tui::Text text(generated_c_source(HUGE_FILE_BYTES));
  plok::globals.saved_text = text;
  plok::globals.file_path = "huge.c";
  plok::globals.text_field = std::make_shared<tui::TextArea>();
  tui::Buffer& buffer = plok::globals.text_field->buffer();
  const tui::Index at = text.size() - 10;
  buffer.set_text(text, at);
  std::size_t length = 0;
  bool odd = false;
  for (auto _ : state) {
    // A new version of the text each time, as after a keystroke.
    state.PauseTiming();
    buffer.set_selection(std::nullopt);
    buffer.replace(at, at + 1, (odd = !odd) ? U"x" : U"y");
    buffer.set_selection(tui::Selection{0});
    state.ResumeTiming();
    length += plok::get_statusbar_top_text().size();
    length += plok::get_statusbar_bottom_left_text().size();
    length += plok::get_statusbar_bottom_right_text().size();
  }
  benchmark::DoNotOptimize(length);
  state.counters["unsaved"] = plok::text_is_unsaved() ? 1 : 0;
  plok::globals.text_field.reset();
}
BENCHMARK(BM_StatusRowsHugeFile)->Unit(benchmark::kMicrosecond);

}  // namespace

// The editor's redraw on a single minified line of 1 MB: the first frame, then a keystroke in
// the middle of the line and the frame after it. Only a screenful of the line is visible, so
// the work should not grow with the line's length.
//
// Then how long the colours stay guessed after a far jump: End on a single line of 100 MB, and
// Ctrl+End on a large C file (PLOK_BENCH_C_FILE, written by `bench/open_large_file.py generate
// PATH 200`; skipped without it). A frame is drawn whenever a redraw is asked for, until one hands
// out nothing lexed from a guessed state. The figures: processor time of the whole program (every
// thread) and of the drawing thread alone, wall time (meaningless on a loaded machine), frames.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_screen.h"
#include "lexers/highlight_lexer.h"
#include "processors/processor_chain.h"
#include "syntax/registry.h"
#include "tui/app/application.h"
#include "tui/layout/mouse_handlers.h"
#include "tui/layout/render_context.h"
#include "tui/layout/window.h"
#include "tui/text/buffer.h"
#include "tui/widgets/buffer_control.h"
#include "util/editing/focus_access.h"

namespace {

constexpr std::size_t LINE_BYTES = 1 << 20;
constexpr int SCREEN_ROWS = 40;
constexpr int SCREEN_COLS = 120;

// Minified JavaScript: no line breaks, short names, strings, numbers, regular brackets.
std::string minified_js(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 256);
  for (int n = 0; text.size() < bytes; ++n) {
    const std::string k = std::to_string(n);
    text += "function f" + k + "(a,b){var c=a+b*" + k + ";if(c>0x1f){return\"s" + k +
            "\\t\"+c}for(var i=0;i<b.length;i++){c+=b[i]||0}/* todo " + k + " */return c}";
  }
  return text;
}

struct Editor {
  std::shared_ptr<tui::Buffer> buffer;
  BenchScreen screen;
  plok::ScopedScreenAccess access;
  std::shared_ptr<tui::BufferControl> control;
  std::shared_ptr<tui::Window> window;

  explicit Editor(const tui::Text& text, const std::string& language = "js", bool wrap = true)
      : buffer(std::make_shared<tui::Buffer>(text)), screen(*buffer), access(screen) {
    tui::BufferControlOptions options;
    options.processors = plok::main_text_area_processors();
    options.lexer = std::make_shared<const plok::HighlightLexer>(syntax::Registry::instance().by_id(language));
    control = std::make_shared<tui::BufferControl>(buffer, std::move(options));
    tui::WindowOptions w;
    w.wrap_lines = wrap;
    window = std::make_shared<tui::Window>(control, std::move(w));
  }

  void draw() {
    tui::Screen screen(SCREEN_COLS, SCREEN_ROWS);
    tui::MouseHandlers handlers(SCREEN_COLS, SCREEN_ROWS);
    tui::RenderContext ctx{screen, handlers, {}, window.get(), std::nullopt};
    window->write_to_screen(ctx, {0, 0, SCREEN_COLS, SCREEN_ROWS}, "");
    benchmark::DoNotOptimize(screen.at(0, 0));
  }
};

const tui::Text& long_line() {
  static const tui::Text text(minified_js(LINE_BYTES));
  return text;
}

void BM_FirstScreenOfLongLine(benchmark::State& state) {
  for (auto _ : state) {
    Editor editor(long_line());
    editor.draw();
  }
}
BENCHMARK(BM_FirstScreenOfLongLine)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInsideLongLine(benchmark::State& state) {
  Editor editor(long_line());
  editor.buffer->set_cursor_position(long_line().size() / 2);
  editor.draw();
  for (auto _ : state) {
    editor.buffer->insert_text(U"x");
    editor.draw();
  }
}
BENCHMARK(BM_KeystrokeInsideLongLine)->Unit(benchmark::kMillisecond);

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double process_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double thread_cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct UntilExact {
  double cpu_s, ui_cpu_s, wall_s;
  int frames;
};

// Runs `move`, then draws, as the program does whenever a redraw is asked for, until a frame
// shows no guessed colours.
template <typename Move>
UntilExact until_exact(Editor& editor, Move move) {
  tui::Application app;  // takes the redraw requests
  app.take_redraw_request();
  const double cpu = process_cpu_seconds();
  const double ui_cpu = thread_cpu_seconds();
  const auto wall = std::chrono::steady_clock::now();
  move();
  int frames = 0;
  for (;;) {
    const std::size_t guessed = editor.control->lexer_cache().guessed_results();
    editor.draw();
    ++frames;
    if (editor.control->lexer_cache().guessed_results() == guessed) break;
    app.wait_for_redraw_request(std::chrono::minutes(10));  // only a lost request would end it
  }
  return {process_cpu_seconds() - cpu, thread_cpu_seconds() - ui_cpu,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), frames};
}

void report(benchmark::State& state, const std::string& prefix, const UntilExact& figures) {
  state.counters[prefix + "cpu_s"] = figures.cpu_s;
  state.counters[prefix + "ui_cpu_s"] = figures.ui_cpu_s;
  state.counters[prefix + "wall_s"] = figures.wall_s;
  state.counters[prefix + "frames"] = figures.frames;
}

// PLOK_BENCH_LINE_MB sets the line's length in megabytes (100).
void BM_EndOfA100MBLineUntilExactColours(benchmark::State& state) {
  const char* megabytes = std::getenv("PLOK_BENCH_LINE_MB");
  const tui::Text text(minified_js((megabytes ? std::stoul(megabytes) : 100) << 20));
  Editor editor(text);
  editor.draw();
  for (auto _ : state) {
    report(state, "", until_exact(editor, [&] { editor.buffer->set_cursor_position(text.size()); }));
    // A letter typed near the line's start, and back to the end.
    report(state, "edit_", until_exact(editor, [&] {
             editor.buffer->set_cursor_position(10);
             editor.buffer->insert_text(U"x");
             editor.draw();
             editor.buffer->set_cursor_position(text.size() + 1);
           }));
  }
}
BENCHMARK(BM_EndOfA100MBLineUntilExactColours)->Iterations(1)->Unit(benchmark::kSecond);

void BM_CtrlEndOfALargeCFileUntilExactColours(benchmark::State& state) {
  const char* path = std::getenv("PLOK_BENCH_C_FILE");
  std::ifstream file(path ? path : "");
  if (!file) {
    state.SkipWithError("set PLOK_BENCH_C_FILE to a file from `bench/open_large_file.py generate PATH 200`");
    return;
  }
  std::ostringstream content;
  content << file.rdbuf();
  const tui::Text text(content.str());
  Editor editor(text, "c", false);
  editor.draw();  // as just after opening: the pass starts from the top
  for (auto _ : state) {
    report(state, "", until_exact(editor, [&] { editor.buffer->set_cursor_position(text.size()); }));
  }
}
BENCHMARK(BM_CtrlEndOfALargeCFileUntilExactColours)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

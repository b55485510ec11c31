// The editor's redraw on a single minified line of 1 MB: the first frame, then a keystroke in
// the middle of the line and the frame after it. Only a screenful of the line is visible, so
// the work should not grow with the line's length.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_screen.h"
#include "lexers/highlight_lexer.h"
#include "processors/processor_chain.h"
#include "syntax/registry.h"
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

  explicit Editor(const tui::Text& text) : buffer(std::make_shared<tui::Buffer>(text)), screen(*buffer), access(screen) {
    tui::BufferControlOptions options;
    options.processors = plok::main_text_area_processors();
    options.lexer = std::make_shared<const plok::HighlightLexer>(syntax::Registry::instance().by_id("js"));
    control = std::make_shared<tui::BufferControl>(buffer, std::move(options));
    tui::WindowOptions w;
    w.wrap_lines = true;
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

}  // namespace

// The editor's redraw after a keystroke at the top of a large C file, against highlighting the
// whole file once: typing must only re-lex what is shown, never the whole text. The frame
// benchmarks go on to the screen: the window with line numbers drawn into a grid in the main
// screen's colours, and the terminal output that differs from the previous frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench_screen.h"
#include "generated_c_source.h"
#include "lexers/highlight_lexer.h"
#include "processors/processor_chain.h"
#include "styles/merged_styles.h"
#include "syntax/registry.h"
#include "tui/layout/mouse_handlers.h"
#include "tui/layout/render_context.h"
#include "tui/layout/window.h"
#include "tui/term/renderer.h"
#include "tui/text/buffer.h"
#include "tui/widgets/buffer_control.h"
#include "tui/widgets/margins.h"
#include "util/editing/focus_access.h"

namespace {

constexpr std::size_t FILE_BYTES = 20 << 20;
constexpr int SCREEN_ROWS = 40;
constexpr int SCREEN_COLS = 120;

const tui::Text& large_text() {
  static const tui::Text text(generated_c_source(FILE_BYTES));
  return text;
}

std::shared_ptr<const tui::LineLexer> c_lexer() {
  return std::make_shared<const plok::HighlightLexer>(syntax::Registry::instance().by_id("c"));
}

void draw_visible_lines(tui::BufferControl& control) {
  const tui::UIContent content = control.create_content(SCREEN_COLS, SCREEN_ROWS);
  std::size_t characters = 0;
  for (std::size_t row = 0; row < SCREEN_ROWS && row < content.line_count; ++row) {
    for (const auto& fragment : content.get_line(row)) characters += fragment.text.size();
  }
  benchmark::DoNotOptimize(characters);
}

// Every line through the lexer, as a redraw that re-lexed everything would cost.
void BM_HighlightWholeFile(benchmark::State& state) {
  const tui::Text& text = large_text();
  const auto lexer = c_lexer();
  for (auto _ : state) {
    auto line_state = lexer->initial_state();
    std::size_t fragments = 0;
    for (std::size_t row = 0; row < text.line_count(); ++row) {
      auto [line, next] = lexer->lex_line(text.line(row), line_state);
      fragments += line.size();
      line_state = std::move(next);
    }
    benchmark::DoNotOptimize(fragments);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.byte_size()));
}
BENCHMARK(BM_HighlightWholeFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// One typed character at the top of the file, then the redraw of the visible lines with the
// lexer and all eight processors.
void BM_RedrawAfterKeystroke(benchmark::State& state) {
  auto buffer = std::make_shared<tui::Buffer>(large_text());
  BenchScreen screen(*buffer);
  const plok::ScopedScreenAccess access(screen);
  tui::BufferControlOptions options;
  options.processors = plok::main_text_area_processors();
  options.lexer = c_lexer();
  tui::BufferControl control(buffer, std::move(options));
  buffer->set_cursor_position(0);
  draw_visible_lines(control);  // the first screen, as after opening the file
  for (auto _ : state) {
    buffer->insert_text(U"x");
    draw_visible_lines(control);
  }
  state.counters["lines_lexed_per_redraw"] =
      benchmark::Counter(static_cast<double>(control.lexer_cache().lexed_lines()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RedrawAfterKeystroke)->Unit(benchmark::kMicrosecond);

// The main text area of a terminal's size, from the buffer to the bytes for the terminal.
struct Frames {
  std::shared_ptr<tui::Buffer> buffer = std::make_shared<tui::Buffer>(large_text());
  BenchScreen screen{*buffer};
  plok::ScopedScreenAccess access{screen};
  std::shared_ptr<tui::BufferControl> control;
  std::shared_ptr<tui::Window> window;
  tui::MergedStyle style = plok::get_main_screen_style();
  tui::Renderer renderer;
  std::size_t bytes = 0;

  explicit Frames(bool reuse_lines = true) {
    tui::BufferControlOptions options;
    options.reuse_lines = reuse_lines;
    options.processors = plok::main_text_area_processors();
    options.lexer = c_lexer();
    control = std::make_shared<tui::BufferControl>(buffer, std::move(options));
    tui::WindowOptions w;
    w.left_margins.push_back(std::make_shared<tui::NumberedMargin>());
    window = std::make_shared<tui::Window>(control, std::move(w));
    draw();
  }

  void draw() {
    tui::Screen grid = renderer.blank_screen(SCREEN_COLS, SCREEN_ROWS);
    tui::MouseHandlers handlers(SCREEN_COLS, SCREEN_ROWS);
    tui::RenderContext ctx{grid, handlers, [this](std::string_view s) { return style.resolve(s); }, window.get(),
                           std::nullopt};
    window->write_to_screen(ctx, {0, 0, SCREEN_COLS, SCREEN_ROWS}, "");
    bytes += renderer.render(std::move(grid)).size();
  }
};

// Argument 0: every line processed again, as without lines kept from earlier frames.
void BM_FrameAfterKeystroke(benchmark::State& state) {
  Frames frames(state.range(0) != 0);
  for (auto _ : state) {
    frames.buffer->insert_text(U"x");
    frames.draw();
  }
  state.counters["bytes/frame"] = static_cast<double>(frames.bytes) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_FrameAfterKeystroke)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(0);

// Fifty pages down at once, as keys that arrive together are handled before one frame; back to
// the top (untimed) before the end of the file.
// Argument 1: the highlighting pass is first given the time (untimed) to reach the new page, as
// when the keys come after a pause; with 0 the frames follow each other without one, the pass
// keeps off the processor meanwhile and the page is lexed from a guess a little above it.
void BM_FrameAfterPageDownBurst(benchmark::State& state) {
  constexpr int PAGES = 50;
  const bool pass_first = state.range(0) != 0;
  Frames frames;
  for (auto _ : state) {
    if (frames.window->vertical_scroll() + 2 * PAGES * SCREEN_ROWS > frames.buffer->text().line_count()) {
      state.PauseTiming();
      frames.window->set_vertical_scroll(0);
      frames.buffer->set_cursor_position(0);
      frames.draw();
      state.ResumeTiming();
    }
    const std::size_t target = frames.window->vertical_scroll() + (PAGES + 1) * SCREEN_ROWS;
    if (pass_first && frames.control->lexer_cache().passed_rows() <= target) {
      state.PauseTiming();
      while (frames.control->lexer_cache().passed_rows() <= target) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      state.ResumeTiming();
    }
    for (int page = 0; page < PAGES; ++page) {
      frames.window->set_vertical_scroll(frames.window->vertical_scroll() + SCREEN_ROWS);
      frames.control->move_cursor_vertically(SCREEN_ROWS);
    }
    frames.draw();
  }
}
BENCHMARK(BM_FrameAfterPageDownBurst)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

}  // namespace

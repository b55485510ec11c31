// The editor's redraw after a keystroke at the top of a large C file, against highlighting the
// whole file once: typing must only re-lex what is shown, never the whole text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_screen.h"
#include "generated_c_source.h"
#include "lexers/highlight_lexer.h"
#include "processors/processor_chain.h"
#include "syntax/registry.h"
#include "tui/text/buffer.h"
#include "tui/widgets/buffer_control.h"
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

}  // namespace

// The renderer's diff of a full screen against the previous frame: a scroll by one line (every
// row changes) and one typed character (one cell changes), on plain code and on text where every
// fifth line holds clusters whose width terminals count differently.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tui/term/renderer.h"

namespace {

constexpr int SCREEN_ROWS = 50;
constexpr int SCREEN_COLS = 160;

std::u32string code_line(int n) {
  const std::string digits = std::to_string(n);
  const std::u32string k(digits.begin(), digits.end());
  return U"    if (value_" + k + U" > limit) { total += compute(value_" + k + U", \"text\"); }  // note " + k;
}

std::u32string mixed_line(int n) {
  if (n % 5 != 0) return code_line(n);
  return U"    label = \"\u0995\u09BE\u09B0\u09CD\u09AF \u0995\u09BF\u099B\u09C1\"; // \u1100\u1161\u11A8 " +
         std::u32string(U"\U0001F468\u200D\U0001F469\u200D\U0001F467 done");
}

// Two frames, the second the first scrolled by one line, with some colour as a lexer gives.
std::vector<tui::Screen> scrolled_frames(std::u32string (*line)(int)) {
  std::vector<tui::Screen> frames;
  for (int first = 0; first < 2; ++first) {
    tui::Screen frame(SCREEN_COLS, SCREEN_ROWS);
    for (int y = 0; y < SCREEN_ROWS; ++y) {
      const std::u32string text = line(first + y);
      const int split = static_cast<int>(text.size() / 3);
      int x = frame.put(0, y, std::u32string_view(text).substr(0, split), tui::CellStyle{.fg = 81});
      frame.put(x, y, std::u32string_view(text).substr(split), tui::CellStyle{.fg = 231});
    }
    frame.cursor = tui::Point{4, 3};
    frames.push_back(std::move(frame));
  }
  return frames;
}

void scroll(benchmark::State& state, std::u32string (*line)(int)) {
  const std::vector<tui::Screen> frames = scrolled_frames(line);
  tui::Renderer renderer;
  std::size_t bytes = 0;
  int i = 0;
  for (auto _ : state) bytes += renderer.render(frames[static_cast<std::size_t>(i++ % 2)]).size();
  state.counters["bytes/frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_ScrollCode(benchmark::State& state) { scroll(state, code_line); }
BENCHMARK(BM_ScrollCode)->Unit(benchmark::kMicrosecond);

void BM_ScrollMixedScripts(benchmark::State& state) { scroll(state, mixed_line); }
BENCHMARK(BM_ScrollMixedScripts)->Unit(benchmark::kMicrosecond);

void BM_TypeOneCharacter(benchmark::State& state) {
  tui::Screen frame = scrolled_frames(code_line)[0];
  tui::Renderer renderer;
  renderer.render(frame);
  int i = 0;
  for (auto _ : state) {
    frame.put(10, 3, std::u32string(1, i++ % 2 ? U'a' : U'b'), {});
    benchmark::DoNotOptimize(renderer.render(frame));
  }
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace

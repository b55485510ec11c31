// Rope figures: building a large text, random single-character inserts, row lookups.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "tui/text/text.h"

namespace {

// Builds a text from whole pieces of just over 1 MiB until the requested size is reached, then
// times that build, inserts at random places, and lookups of rows and line starts. The random
// generators have fixed seeds, so each run draws the same numbers.
tui::Text build_text(std::size_t bytes) {
  const std::string line = "    int value = compute(42); // caf\xC3\xA9 \xE4\xB8\xAD\n";
  std::string piece;
  while (piece.size() < (1u << 20)) piece += line;
  tui::TextBuilder builder;
  for (std::size_t n = 0; n < bytes; n += piece.size()) builder.append(piece);
  return builder.build();
}

void BM_Build200MB(benchmark::State& state) {
  for (auto _ : state) {
    tui::Text text = build_text(200u << 20);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (200 << 20));
}
BENCHMARK(BM_Build200MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RandomInsert(benchmark::State& state) {
  tui::Text text = build_text(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(1);
  for (auto _ : state) {
    // The result replaces the text, which therefore grows by one character per iteration; the + 1
    // lets an insert also land at the very end.
    text = text.insert(rng() % (text.size() + 1), std::u32string_view(U"x"));
  }
}
BENCHMARK(BM_RandomInsert)->Arg(1 << 20)->Arg(200 << 20);

void BM_RowLookup(benchmark::State& state) {
  const tui::Text text = build_text(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(2);
  for (auto _ : state) {
    // The remainder needs a text that is not empty, which holds because both sizes below append at
    // least one piece.
    benchmark::DoNotOptimize(text.row_of(rng() % text.size()));
    benchmark::DoNotOptimize(text.line_start(rng() % text.line_count()));
  }
}
BENCHMARK(BM_RowLookup)->Arg(1 << 20)->Arg(200 << 20);

}  // namespace

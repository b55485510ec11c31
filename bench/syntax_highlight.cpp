// Highlighting throughput over a generated C source, in bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "syntax/registry.h"
#include "syntax/tokenize.h"
#include "generated_c_source.h"

namespace {

// Runs syntax::tokenize over a text held in memory, with the language looked up by id before the
// loop. The callback only counts tokens, so the bytes per second reflect the tokenizer and hardly
// any work on its results.
void tokenize_language(benchmark::State& state, const char* id, const std::string& text) {
  const auto language = syntax::Registry::instance().by_id(id);
  std::size_t tokens = 0;
  for (auto _ : state) {
    syntax::tokenize(*language, text, [&](syntax::TokenType, std::string_view) { ++tokens; });
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_HighlightC(benchmark::State& state) {
  const std::string text = generated_c_source(static_cast<std::size_t>(state.range(0)));
  tokenize_language(state, "c", text);
}
// The two sizes, 1 MiB and 20 MiB, show whether the time grows in step with the text.
BENCHMARK(BM_HighlightC)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond);

void BM_TextWithComment(benchmark::State& state) {
  const std::string text = generated_c_source(1 << 20);
  tokenize_language(state, "text-with-comment", text);
}
BENCHMARK(BM_TextWithComment)->Unit(benchmark::kMillisecond);

}  // namespace

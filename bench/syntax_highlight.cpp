// Highlighting throughput over a generated C source, in bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "syntax/registry.h"
#include "syntax/tokenize.h"

namespace {

std::string generated_c_source(std::size_t bytes) {
  static const char* const BLOCK =
      "/* Compute the checksum of a buffer.\n"
      " * Returns 0 on success. TODO: speed up */\n"
      "#include <stdio.h>\n"
      "#define BUFSIZE 4096\n"
      "static int checksum_NN(const unsigned char *buf, size_t len, unsigned long *out)\n"
      "{\n"
      "    unsigned long sum = 0x1234UL; // running sum\n"
      "    for (size_t i = 0; i < len; ++i) {\n"
      "        sum = (sum << 5) + sum + buf[i] * 31 + 'a';\n"
      "        if (sum > 1000000) printf(\"overflow %lu at %zu\\n\", sum, i);\n"
      "    }\n"
      "    *out = sum + 3.14159f;\n"
      "    return 0;\n"
      "}\n\n";
  std::string text;
  text.reserve(bytes + 1024);
  for (int n = 0; text.size() < bytes; ++n) {
    std::string block = BLOCK;
    block.replace(block.find("NN"), 2, std::to_string(n));
    text += block;
  }
  return text;
}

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
BENCHMARK(BM_HighlightC)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond);

void BM_TextWithComment(benchmark::State& state) {
  const std::string text = generated_c_source(1 << 20);
  tokenize_language(state, "text-with-comment", text);
}
BENCHMARK(BM_TextWithComment)->Unit(benchmark::kMillisecond);

}  // namespace

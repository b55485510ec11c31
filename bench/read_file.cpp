// Reading a large file into the editor's text: UTF-8 with LF, with CR LF, and Latin-1.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "util/files/read_file.h"

namespace {

// Measures plok::read_file on a generated file. Each benchmark hands a line ending and the bytes
// of an accented letter to read_generated, which writes the file untimed, reads it whole in every
// iteration and derives the throughput from its size on disk.
constexpr std::size_t FILE_SIZE = std::size_t{200} << 20;

// A file of about FILE_SIZE bytes of C-like lines; removed when the benchmark ends.
class GeneratedFile {
 public:
  GeneratedFile(std::string_view line_end, std::string_view accent) {
    std::string pattern = (std::filesystem::temp_directory_path() / "plok-bench-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    ::close(fd);
    path_ = pattern;
    std::string block;
    // The block stops growing after a whole line, so repeating it never cuts a line or a character
    // in two.
    for (int i = 0; block.size() < (1 << 20); ++i) {
      block += "    int value_" + std::to_string(i) + " = compute(alpha, beta) + 42; /* caf";
      block += accent;
      block += " */";
      block += line_end;
    }
    std::ofstream out(path_, std::ios::binary);
    // Whole blocks only: each is slightly over 1 MiB, so 200 of them end just past FILE_SIZE.
    for (std::size_t written = 0; written < FILE_SIZE; written += block.size()) out << block;
  }
  ~GeneratedFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void read_generated(benchmark::State& state, std::string_view line_end, std::string_view accent) {
  const GeneratedFile file(line_end, accent);
  for (auto _ : state) {
    // The text is destroyed within the iteration, so releasing it is timed too.
    const tui::Text text = plok::read_file(file.path());
    benchmark::DoNotOptimize(text.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file.path())));
}

void BM_ReadUtf8(benchmark::State& state) { read_generated(state, "\n", "\xC3\xA9"); }
void BM_ReadUtf8Crlf(benchmark::State& state) { read_generated(state, "\r\n", "\xC3\xA9"); }
// A lone E9 byte followed by a space is not valid UTF-8, unlike the two-byte form above.
void BM_ReadLatin1(benchmark::State& state) { read_generated(state, "\n", "\xE9"); }

// Wall time includes waiting for the disk, which processor time would leave out.
BENCHMARK(BM_ReadUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadUtf8Crlf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLatin1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

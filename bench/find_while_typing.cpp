// Find on large C files: the CPU time from a keystroke to the next frame with the find toolbar
// closed and open (its match count, the status row's find part and the painted matches), typing
// into the find field itself, and counting the matches against vim doing the same count.
// BM_FindTargets prints the two figures find is held to, in processor time: the slowest key
// typed into the find field, and a key typed into the text with the toolbar open over closed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_screen.h"
#include "generated_c_source.h"
#include "globals.h"
#include "lexers/highlight_lexer.h"
#include "processors/processor_chain.h"
#include "syntax/registry.h"
#include "toolbars/find_replace_toolbars.h"
#include "tui/text/buffer.h"
#include "tui/widgets/buffer_control.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"
#include "util/system/process.h"

namespace {

constexpr int SCREEN_ROWS = 40;
constexpr int SCREEN_COLS = 120;
// One occurrence per generated function: tens of thousands in 20 MB.
constexpr const char* SEARCH_TEXT = "overflow";
// Millions in 20 MB.
constexpr const char* FREQUENT_TEXT = " ";
const char* const FIND_TEXTS[] = {SEARCH_TEXT, FREQUENT_TEXT};

// The calling thread's processor time: a key waits for this thread's work alone, and the
// highlighting passes running beside it on a large text would otherwise be charged to every key.
double cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

const std::string& source(std::size_t megabytes) {
  static std::map<std::size_t, std::string> sources;
  auto& s = sources[megabytes];
  if (s.empty()) s = generated_c_source(megabytes << 20);
  return s;
}

const tui::Text& large_text(std::size_t megabytes) {
  static std::map<std::size_t, tui::Text> texts;
  auto it = texts.find(megabytes);
  if (it == texts.end()) it = texts.emplace(megabytes, tui::Text(source(megabytes))).first;
  return it->second;
}

// The main text area with the C lexer and all line processors, and the find toolbar's field
// and box, wired as the main screen wires them.
class Editor {
 public:
  Editor(std::size_t megabytes, bool toolbar_open, const std::string& find_text = SEARCH_TEXT)
      : buffer_(std::make_shared<tui::Buffer>(large_text(megabytes))), screen_(*buffer_), access_(screen_) {
    plok::globals.find_toolbar_text_field = std::make_shared<tui::TextArea>(tui::TextAreaOptions{.multiline = false});
    plok::globals.find_toolbar_text_field->buffer().on_text_changed(
        [](tui::Buffer&) { plok::handle_on_find_toolbar_input_changed(); });
    plok::globals.find_toolbar_match_case_checkbox = std::make_shared<tui::Checkbox>(U"Match Case");
    buffer_->on_text_changed([](tui::Buffer&) { plok::update_find_toolbar_if_visible(); });
    plok::globals.show_find_window = toolbar_open;
    set_find_text(find_text);
    tui::BufferControlOptions options;
    options.processors = plok::main_text_area_processors();
    options.lexer = std::make_shared<const plok::HighlightLexer>(syntax::Registry::instance().by_id("c"));
    control_ = std::make_unique<tui::BufferControl>(buffer_, std::move(options));
    buffer_->set_cursor_position(0);
    draw_frame();
  }
  ~Editor() {
    plok::globals.show_find_window = false;
    plok::globals.find_toolbar_text_field.reset();
    plok::globals.find_toolbar_match_case_checkbox.reset();
  }

  void set_find_text(const std::string& text) {
    plok::globals.find_toolbar_text_field->buffer().set_text(tui::Text(text));
  }
  tui::Buffer& buffer() { return *buffer_; }

  // A character typed at the cursor and the frame after it.
  void type_key() {
    buffer_->insert_text(U"x");
    draw_frame();
  }

  // What a redraw asks for: the status row's find part and the visible lines.
  void draw_frame() {
    if (plok::globals.show_find_window) benchmark::DoNotOptimize(plok::get_find_information());
    const tui::UIContent content = control_->create_content(SCREEN_COLS, SCREEN_ROWS);
    std::size_t characters = 0;
    for (std::size_t row = 0; row < SCREEN_ROWS && row < content.line_count; ++row) {
      for (const auto& fragment : content.get_line(row)) characters += fragment.text.size();
    }
    benchmark::DoNotOptimize(characters);
  }

 private:
  std::shared_ptr<tui::Buffer> buffer_;
  BenchScreen screen_;
  plok::ScopedScreenAccess access_;
  std::unique_ptr<tui::BufferControl> control_;
};

// A character typed at the top of the file, then the frame. Arguments: megabytes, toolbar open,
// the find text (0: one a function, 1: millions).
void BM_KeystrokeToFrame(benchmark::State& state) {
  Editor editor(static_cast<std::size_t>(state.range(0)), state.range(1) != 0, FIND_TEXTS[state.range(2)]);
  for (auto _ : state) editor.type_key();
  state.counters["matches"] = static_cast<double>(plok::count_find_matches());
}
BENCHMARK(BM_KeystrokeToFrame)
    ->ArgNames({"MB", "toolbar", "find"})
    ->Args({20, 0, 0})
    ->Args({20, 1, 0})
    ->Args({20, 1, 1})
    ->Args({200, 0, 0})
    ->Args({200, 1, 0})
    ->Args({200, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The last letter of the search text typed and taken back in the find field, over and over: the
// cached answers for both find texts serve every keystroke after the first two.
void BM_TypingInFindField(benchmark::State& state) {
  Editor editor(static_cast<std::size_t>(state.range(0)), true);
  const std::string full = SEARCH_TEXT;
  bool shorter = true;
  for (auto _ : state) {
    editor.set_find_text(shorter ? full.substr(0, full.size() - 1) : full);
    editor.draw_frame();
    shorter = !shorter;
  }
}
BENCHMARK(BM_TypingInFindField)->ArgNames({"MB"})->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// A fresh search of the whole text, which the first letter typed into the find field needs.
void BM_SearchWholeText(benchmark::State& state) {
  static const char* const NEEDLES[] = {SEARCH_TEXT, FREQUENT_TEXT, "s", "sum", "\u00E9t\u00E9"};
  const tui::Text& text = large_text(20);
  const plok::FindQuery query{tui::to_u32(NEEDLES[state.range(0)]), false};
  for (auto _ : state) benchmark::DoNotOptimize(plok::FindMatches(text, query).count());
  state.SetLabel(NEEDLES[state.range(0)]);
  state.counters["matches"] = static_cast<double>(plok::FindMatches(text, query).count());
}
BENCHMARK(BM_SearchWholeText)->ArgNames({"find"})->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Processor time per key, averaged over `keys` keys typed into the text.
double key_cpu_ms(Editor& editor, int keys) {
  editor.type_key();  // the first key after opening may fill caches
  const double start = cpu_ms();
  for (int i = 0; i < keys; ++i) editor.type_key();
  return (cpu_ms() - start) / keys;
}

// Words typed into the find field letter by letter, then erased letter by letter; the slowest
// key's processor time, from the key to its frame.
double slowest_find_key_ms(Editor& editor) {
  double slowest = 0;
  for (const std::string word : {SEARCH_TEXT, "sum", " = ", "checksum_12", FREQUENT_TEXT, "0x1234UL"}) {
    std::vector<std::string> steps;
    for (std::size_t length = 1; length <= word.size(); ++length) steps.push_back(word.substr(0, length));
    for (std::size_t length = word.size(); length-- > 0;) steps.push_back(word.substr(0, length));
    for (const std::string& step : steps) {
      const double start = cpu_ms();
      editor.set_find_text(step);
      editor.draw_frame();
      slowest = std::max(slowest, cpu_ms() - start);
    }
  }
  return slowest;
}

// The two figures: find_key_max_ms, the slowest key typed into the find field, and
// open_over_closed, the processor time of a key typed into the text with the toolbar open
// (for the rarer and the frequent find text, the worse of the two) over the same with it closed.
void BM_FindTargets(benchmark::State& state) {
  const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
  constexpr int KEYS = 300;
  for (auto _ : state) {
    Editor closed(megabytes, false);
    const double closed_ms = key_cpu_ms(closed, KEYS);
    Editor rare(megabytes, true, SEARCH_TEXT);
    const double rare_ms = key_cpu_ms(rare, KEYS);
    const double find_key_ms = slowest_find_key_ms(rare);
    Editor frequent(megabytes, true, FREQUENT_TEXT);
    const double frequent_ms = key_cpu_ms(frequent, KEYS);
    state.counters["frequent_matches"] = static_cast<double>(plok::count_find_matches());
    state.counters["find_key_max_ms"] = find_key_ms;
    state.counters["key_closed_ms"] = closed_ms;
    state.counters["key_open_rare_ms"] = rare_ms;
    state.counters["key_open_frequent_ms"] = frequent_ms;
    state.counters["open_over_closed"] = std::max(rare_ms, frequent_ms) / closed_ms;
  }
}
BENCHMARK(BM_FindTargets)->ArgNames({"MB"})->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counting every match of the search text, ignoring case, here and in vim (`:%s/.../gn`, timed by
// vim itself after it has loaded the file). Counters: plok_ms, vim_ms and vim_ms / plok_ms.
void BM_CountMatchesAgainstVim(benchmark::State& state) {
  const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("plok-find-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "large.c";
  const std::filesystem::path result = dir / "vim.txt";
  std::ofstream(file, std::ios::binary) << source(megabytes);
  const tui::Text& text = large_text(megabytes);
  double plok_ms = 0;
  double vim_ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const plok::FindMatches matches(text, {tui::to_u32(SEARCH_TEXT), false});
    plok_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(matches.count());
    const auto vim = plok::run_process({"vim", "-u", "NONE", "-i", "NONE", "-N", "-n", "-es", "-c", "let t = reltime()",
                                        "-c", std::string("silent %s/\\V\\c") + SEARCH_TEXT + "//gn", "-c",
                                        "call writefile([reltimefloat(reltime(t))], '" + result.string() + "')",
                                        "-c", "qa!", file.string()});
    std::ifstream in(result);
    double seconds = 0;
    if (!vim || !(in >> seconds)) {
      state.SkipWithError("vim is not available");
      break;
    }
    vim_ms += seconds * 1000;
  }
  std::filesystem::remove_all(dir);
  const double n = static_cast<double>(state.iterations());
  if (n > 0 && plok_ms > 0) {
    state.counters["plok_ms"] = plok_ms / n;
    state.counters["vim_ms"] = vim_ms / n;
    state.counters["vim_over_plok"] = vim_ms / plok_ms;
  }
}
BENCHMARK(BM_CountMatchesAgainstVim)->ArgNames({"MB"})->Arg(20)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

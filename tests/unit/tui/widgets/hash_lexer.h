#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "tui/widgets/line_lexer.h"

namespace tui::testing {

// A lexer whose state flips at each '#'; lines that start inside get "class:c". It counts the
// lines lexed on the test's own thread (a huge text is also lexed by a pass on another thread),
// and those lexed anywhere.
class HashLexer : public LineLexer {
 public:
  struct Inside : State {
    bool inside;
    explicit Inside(bool v) : inside(v) {}
    bool equals(const State& o) const override { return static_cast<const Inside&>(o).inside == inside; }
  };
  StatePtr initial_state() const override { return std::make_shared<Inside>(false); }
  std::pair<Fragments, StatePtr> lex_line(std::u32string_view line, const StatePtr& state) const override {
    if (std::this_thread::get_id() == owner) ++calls;
    ++all_calls;
    bool inside = static_cast<const Inside&>(*state).inside;
    Fragments out{{inside ? "class:c" : "", std::u32string(line), {}}};
    for (const char32_t c : line) inside = c == U'#' ? !inside : inside;
    return {out, std::make_shared<Inside>(inside)};
  }
  mutable int calls = 0;
  mutable std::atomic<int> all_calls = 0;  // on any thread
  const std::thread::id owner = std::this_thread::get_id();
};

}  // namespace tui::testing

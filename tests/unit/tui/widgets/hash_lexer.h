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

// A lexer of pieces of a line whose state is HashLexer's; a whole line is one piece.
class PieceLexer : public LineLexer {
 public:
  StatePtr initial_state() const override { return std::make_shared<HashLexer::Inside>(false); }
  std::pair<Fragments, StatePtr> lex_line(std::u32string_view line, const StatePtr& state) const override {
    Piece piece = lex_piece(line, 0, state, line.size(), line.size() + 1);
    return {std::move(piece.fragments), std::move(piece.line_end_state)};
  }
  bool lexes_pieces() const override { return true; }
};

// The same flips at '#', character by character, and lexed from inside a line too: each
// character inside gets "class:c". Points are reported every `every` characters.
class HashPieceLexer : public PieceLexer {
 public:
  Piece lex_piece(std::u32string_view line, std::size_t from, const StatePtr& state, std::size_t to,
                  std::size_t every) const override {
    lexed += to - from;
    Piece out;
    bool inside = static_cast<const HashLexer::Inside&>(*state).inside;
    for (std::size_t at = from; at < to; ++at) {
      const std::string style = inside ? "class:c" : "";
      if (out.fragments.empty() || out.fragments.back().style != style) out.fragments.push_back({style, U"", {}});
      out.fragments.back().text += line[at];
      inside = line[at] == U'#' ? !inside : inside;
      if ((at + 1 - from) % every == 0 && at + 1 < line.size()) {
        out.points.emplace_back(at + 1, std::make_shared<HashLexer::Inside>(inside));
      }
    }
    out.end = to;
    if (to == line.size()) out.line_end_state = std::make_shared<HashLexer::Inside>(inside);
    return out;
  }
  mutable std::atomic<std::size_t> lexed = 0;  // characters, on any thread
};

}  // namespace tui::testing

#include "tui/widgets/line_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hash_lexer.h"
#include "test_deadline.h"
#include "tui/widgets/line_point_pass.h"

namespace tui {
namespace {

using test_support::eventually;
using testing::HashLexer;
using testing::PieceLexer;

// A window moved along a line of a text in tiny leaves, with characters of one to four UTF-8
// bytes on both sides of every leaf boundary, holds exactly the line's characters: forwards,
// backwards, past the line's end (never its line break) and empty.
TEST(LineWindow, HoldsTheLinesCharactersWhereverItMoves) {
  const std::size_t leaf_bytes = Text::max_leaf_bytes();
  Text::set_max_leaf_bytes(5);
  std::u32string line;
  for (int i = 0; i < 400; ++i) line += i % 7 == 0 ? U"é" : i % 5 == 0 ? U"€𝄞" : U"a";
  const Text text = Text::from_u32(U"first\n" + line + U"\nlast");
  Text::set_max_leaf_bytes(leaf_bytes);

  LineWindow window(text, 1);
  ASSERT_EQ(window.line_size(), line.size());
  struct Move {
    std::size_t from, to;
  };
  const Move moves[] = {
      {0, 10},                          // the line's start
      {3, 40},                          // on, keeping some
      {40, 41},                         // from its end on
      {100, 120},                       // past what it held
      {50, 60},                         // back
      {line.size() - 5, line.size() + 50},  // past the line's end
      {line.size(), line.size() + 1},   // nothing left
      {7, 7},                           // empty
      {0, line.size()},                 // all of it
  };
  for (const Move& move : moves) {
    window.cover(move.from, move.to);
    const std::size_t to = std::min(move.to, line.size());
    EXPECT_EQ(window.start(), std::min(move.from, to)) << move.from;
    EXPECT_EQ(std::u32string(window.view()), line.substr(window.start(), to - window.start())) << move.from;
    EXPECT_EQ(window.reaches_line_end(), to == line.size()) << move.from;
  }
}

// Like HashPieceLexer, but "<" opens a span up to the next ">" (or the line's end) that is one
// token, read in one go whatever the piece was asked for: its '#' flip nothing and no point lies
// inside it. Lexing in a window that ends inside a span sees the span reach the line's end.
class SpanLexer : public PieceLexer {
 public:
  Piece lex_piece(std::u32string_view line, std::size_t from, const StatePtr& state, std::size_t to,
                  std::size_t every) const override {
    Piece out;
    bool inside = static_cast<const HashLexer::Inside&>(*state).inside;
    const auto add = [&](const char* style, std::u32string_view text) {
      if (out.fragments.empty() || out.fragments.back().style != style) out.fragments.push_back({style, U"", {}});
      out.fragments.back().text += text;
    };
    std::size_t at = from;
    std::size_t last_point = from;
    while (at < to && at < line.size()) {
      if (line[at] == U'<') {
        const std::size_t close = line.find(U'>', at + 1);
        const std::size_t end = close == std::u32string_view::npos ? line.size() : close + 1;
        add("class:s", line.substr(at, end - at));
        at = end;
      } else {
        add(inside ? "class:c" : "", line.substr(at, 1));
        inside = line[at] == U'#' ? !inside : inside;
        ++at;
      }
      if (at - last_point >= every && at < line.size()) {
        out.points.emplace_back(at, std::make_shared<HashLexer::Inside>(inside));
        last_point = at;
      }
    }
    out.end = at;
    if (at == line.size()) out.line_end_state = std::make_shared<HashLexer::Inside>(inside);
    return out;
  }
};

std::string styles(const Fragments& fragments) {
  std::string out;
  for (const Fragment& f : fragments) out.append(f.text.size(), f.style.empty() ? '.' : f.style.back());
  return out;
}

// The pass reads the line a window at a time; a span longer than any window it starts with
// still comes out as lexing the whole line gives it: lexing on from each of its points gives
// the colours of a fresh lex of the whole line from there on.
TEST(LinePointPass, TokensReachingFarAheadComeOutAsInTheWholeLine) {
  std::u32string line(900'000, U'x');
  for (std::size_t at = 1000; at < line.size(); at += 37'001) line[at] = U'#';
  line[100'000] = U'<';
  line[550'000] = U'>';  // a span far longer than a window
  line[700'000] = U'<';  // one open to the line's end
  const Text text = Text::from_u32(U"above\n" + line + U"\nbelow");
  auto lexer = std::make_shared<SpanLexer>();
  const auto start = lexer->initial_state();
  const std::string whole = styles(lexer->lex_line(line, start).first);

  LinePointPass pass([] {});
  pass.want(text, 1, lexer, start, line.size());
  ASSERT_TRUE(eventually([&] { return pass.complete(1, start); }));
  std::size_t checked = 0;
  for (auto point = pass.point_before(1, start, line.size()); point;
       point = point->first == 0 ? std::nullopt : pass.point_before(1, start, point->first - 1)) {
    const LineLexer::Piece rest = lexer->lex_piece(line, point->first, point->second, line.size(), line.size());
    ASSERT_EQ(styles(rest.fragments), whole.substr(point->first)) << point->first;
    ++checked;
  }
  EXPECT_GE(checked, 5U);
  const auto in_span = pass.point_before(1, start, 550'000);
  ASSERT_TRUE(in_span);
  EXPECT_LE(in_span->first, 100'000U);
}

}  // namespace
}  // namespace tui

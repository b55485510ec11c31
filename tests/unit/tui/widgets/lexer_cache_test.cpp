#include "tui/widgets/lexer_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/utf8.h"
#include "hash_lexer.h"
#include "test_deadline.h"

namespace tui {
namespace {

using testing::HashLexer;

// Styles and texts, which is what a line's drawing depends on.
std::string flat(const Fragments& fragments) {
  std::string out;
  for (const Fragment& f : fragments) out += f.style + "|" + base::to_utf8(f.text) + "|";
  return out;
}

std::vector<std::string> lexed_one_by_one(const Text& text) {
  HashLexer lexer;
  std::vector<std::string> lines;
  auto state = lexer.initial_state();
  for (std::size_t row = 0; row < text.line_count(); ++row) {
    auto [fragments, next] = lexer.lex_line(text.line(row), state);
    lines.push_back(flat(fragments));
    state = next;
  }
  return lines;
}

// Lines read in blocks: short and empty lines, lines across a block's end, a line longer than
// a block, and a text that ends with and without a line break.
TEST(LexerCache, LinesLexedInARunMatchLinesLexedOneByOne) {
  std::u32string body;
  for (int i = 0; i < 3000; ++i) body += (i % 7 == 0 ? U"#x\n" : i % 5 == 0 ? U"\n" : U"line " + std::u32string(i % 40, U'w') + U"\n");
  body += std::u32string(70000, U'l') + U"#\n" + std::u32string(65535, U'm') + U"\n\n#tail";
  for (const std::u32string& content : {body, body + U"\n", std::u32string(), std::u32string(U"\n")}) {
    const Text text = Text::from_u32(content);
    const std::vector<std::string> expected = lexed_one_by_one(text);
    LexerCache cache;
    cache.set_lexer(std::make_shared<HashLexer>());
    // The last line first: everything above is lexed in one run; then every line from the cache.
    EXPECT_EQ(flat(cache.line(text, text.line_count() - 1)), expected.back()) << content.size();
    for (std::size_t row = 0; row < text.line_count(); ++row) {
      ASSERT_EQ(flat(cache.line(text, row)), expected[row]) << "row " << row << " of " << content.size();
    }
  }
}

using test_support::eventually;

// In a huge text a far jump may show colours guessed from a little above; the pass on the other
// thread makes them exact, also after an edit above that changes every line below.
TEST(LexerCache, AFarJumpEndsWithTheColoursOfLexingFromTheTop) {
  std::u32string content = U"#\n";
  for (int i = 0; i < 60000; ++i) content += U"x\n";
  Text text = Text::from_u32(content);
  LexerCache cache;
  cache.set_lexer(std::make_shared<HashLexer>());
  const std::size_t far = 59000;
  EXPECT_EQ(lexed_one_by_one(text)[far], "class:c|x|");
  EXPECT_TRUE(eventually([&] { return flat(cache.line(text, far)) == "class:c|x|"; }));

  text = Text::from_u32(U"#" + content);  // "##": the lines below are outside now
  const std::string expected = lexed_one_by_one(text)[far];
  EXPECT_EQ(expected, "|x|");
  EXPECT_TRUE(eventually([&] { return flat(cache.line(text, far)) == expected; }));
  EXPECT_EQ(flat(cache.line(text, far - 1)), expected);
}

// A text without a pass is lexed from the top when nothing is known: a new lexer (a language
// found late) colours a line far down exactly from the first frame, and again after an edit.
TEST(LexerCache, ANewLexerColoursASmallerTextExactlyAtOnce) {
  std::u32string content = U"#\n";
  for (int i = 0; i < 3000; ++i) content += U"x\n";
  Text text = Text::from_u32(content);
  LexerCache cache;
  for (const std::size_t far : {2500u, 2900u, 600u}) {
    cache.set_lexer(std::make_shared<HashLexer>());
    EXPECT_EQ(flat(cache.line(text, far)), "class:c|x|") << far;
  }
  text = Text::from_u32(U"#" + content);
  EXPECT_EQ(flat(cache.line(text, 2900)), "|x|");
}

// The pass's states after a run of edits are those of a pass from the top of the last text, and
// after typing that keeps the rows it takes its earlier states back a little after the edit.
TEST(LineStatePass, StatesAfterEditsAreExactAndTypingRejoinsTheEarlierOnes) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += i % 997 == 0 ? "a # b\n" : "line\n";
  Text text(content);
  auto lexer = std::make_shared<HashLexer>();
  LineStatePass pass([] {});
  const auto complete = [&] { return pass.covered_rows() == static_cast<std::size_t>(-1); };
  const auto expect_exact = [&](const std::string& what) {
    ASSERT_TRUE(eventually(complete)) << what;
    HashLexer fresh;
    auto state = fresh.initial_state();
    for (std::size_t row = 0; row < text.line_count(); ++row) {
      if (row % LineStatePass::EVERY == 0) {
        const auto known = pass.state_before(row);
        ASSERT_TRUE(known && known->first == row && known->second->equals(*state)) << what << ", row " << row;
      }
      state = fresh.lex_line(text.line(row), state).second;
    }
  };
  const auto edit = [&](std::size_t row, std::u32string_view inserted) {
    const std::size_t changed = row;
    text = text.insert(text.line_start(row) + 1, inserted);
    pass.restart(text, lexer, changed);
  };
  pass.restart(text, lexer, 0);
  expect_exact("first pass");

  // How many lines the pass lexes again: a typed letter a little more than the rows between two
  // states; an edit that changes the states below, or the rows, everything after it (and what a
  // run cut short by the next edit had done, which depends on timing: no upper bound there).
  constexpr int ANY = 1'000'000;
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::u32string>> edits;  // made one right after the other
    int at_least;
    int at_most;
  };
  const Case cases[] = {
      {"a letter typed", {{100, U"x"}}, 1, 200},
      {"a '#' flips every state below", {{100, U"#"}}, 19000, ANY},
      {"a second '#' flips them back", {{100, U"#"}}, 19000, ANY},
      {"a line break moves the rows", {{300, U"\n"}}, 19000, ANY},
      // At worst the rows between the two edits are lexed again: the states rejoin after both.
      {"two edits far apart, no wait between", {{50, U"y"}, {15000, U"#z#"}}, 1, 16000},
      {"a flip, then typing below it", {{70, U"#"}, {9000, U"q"}}, 19000, ANY},
  };
  for (const Case& c : cases) {
    const int before = lexer->all_calls;
    for (const auto& [row, inserted] : c.edits) edit(row, inserted);
    expect_exact(c.what);
    const int lexed = lexer->all_calls - before;
    EXPECT_GE(lexed, c.at_least) << c.what;
    EXPECT_LE(lexed, c.at_most) << c.what;
  }
}

// Edits anywhere in a text shown a screen at a time: what the cache hands out must stay what
// lexing from the top gives, whether the lines below an edit are taken back or lexed again.
TEST(LexerCache, LinesBelowAnEditStayExact) {
  std::mt19937 random(1216);
  std::string text;
  for (int i = 0; i < 300; ++i) text += (random() % 9 == 0 ? "a # b" : "line " + std::to_string(i)) + "\n";
  Text current(text);
  auto lexer = std::make_shared<HashLexer>();
  LexerCache cache;
  cache.set_lexer(lexer);
  const std::vector<std::u32string> inserts{U"x", U"#", U"\n", U"a\nb\n", U"##", U""};
  for (int edit = 0; edit < 200; ++edit) {
    const std::size_t top = random() % current.line_count();
    const std::size_t bottom = std::min(current.line_count(), top + 40);
    const Index at = current.line_start(top) + random() % (current.line_end(bottom - 1) - current.line_start(top) + 1);
    const std::size_t removed = std::min<std::size_t>(random() % 3, current.size() - at);
    current = current.erase(at, removed).insert(at, inserts[random() % inserts.size()]);
    const auto expected = lexed_one_by_one(current);
    for (std::size_t row = top; row < std::min(current.line_count(), top + 40); ++row) {
      ASSERT_EQ(flat(cache.line(current, row)), expected[row]) << "edit " << edit << ", row " << row;
    }
  }
}

// Typing on the first line of a screen lexes that line again, not the screen below it.
TEST(LexerCache, TypingLexesTheEditedLineOnly) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  Text current(text);
  auto lexer = std::make_shared<HashLexer>();
  LexerCache cache;
  cache.set_lexer(lexer);
  for (std::size_t row = 0; row < 40; ++row) cache.line(current, row);
  for (int key = 0; key < 5; ++key) {
    current = current.insert(2, U"k");
    const int before = lexer->calls;
    for (std::size_t row = 0; row < 40; ++row) cache.line(current, row);
    EXPECT_EQ(lexer->calls - before, 1) << "key " << key;
  }
  // A '#' flips the state of every line below: they are lexed again.
  current = current.insert(2, U"#");
  const int before = lexer->calls;
  for (std::size_t row = 0; row < 40; ++row) EXPECT_EQ(flat(cache.line(current, row)), lexed_one_by_one(current)[row]);
  EXPECT_EQ(lexer->calls - before, 40);
}

// One letter a character: 'c' inside, '.' outside.
std::string styles(const Fragments& fragments) {
  std::string out;
  for (const Fragment& f : fragments) out.append(f.text.size(), f.style.empty() ? '.' : 'c');
  return out;
}

// A line of a million and a half characters with a few '#' far apart.
std::u32string long_hash_line() {
  std::u32string line(1'500'000, U'x');
  for (const std::size_t at : {1000u, 150'000u, 700'050u, 1'234'567u}) line[at] = U'#';
  return line;
}

// A piece far into a long line first shows a guess; the pass on the other thread finds the
// states on the way, and then the piece is lexed from its last point: the colours of lexing the
// whole line, while the UI thread never lexes more than a few steps of it.
TEST(LexerCache, AFarPieceOfALongLineBecomesExactFromThePassesPoints) {
  std::u32string line = long_hash_line();
  Text text = Text::from_u32(U"#\n" + line);
  auto lexer = std::make_shared<testing::HashPieceLexer>();
  const auto expected = [&] { return styles(lexer->lex_line(line, std::make_shared<HashLexer::Inside>(true)).first); };
  const std::size_t step = LinePointPass::STEP;
  struct Case {
    std::size_t from, to;
    bool guessed;
  };
  const Case cases[] = {
      {0, 100, false},                            // near the start: lexed at once
      {2 * step - 10, 2 * step + 10, false},      // within what a frame lexes
      {step * 10, step * 10 + 1, true},           // on a point
      {700'000, 700'100, true},                   // around a flip
      {line.size() - 80, line.size(), true},      // the end
  };
  std::string all = expected();
  for (const Case& c : cases) {
    LexerCache cache;
    cache.set_lexer(lexer);
    const std::string want = all.substr(c.from, c.to - c.from);
    const std::string first = styles(cache.piece(text, 1, line, c.from, c.to));
    EXPECT_EQ(cache.guessed_results(), c.guessed ? 1U : 0U) << c.from;
    if (!c.guessed) {
      EXPECT_EQ(first, want) << c.from;
    }
    // No frame lexes more than a few steps of the line, however long the pass takes.
    std::size_t most = cache.lexed_piece_characters();
    EXPECT_TRUE(eventually([&] {
      const std::size_t lexed = cache.lexed_piece_characters();
      const bool exact = styles(cache.piece(text, 1, line, c.from, c.to)) == want;
      most = std::max(most, cache.lexed_piece_characters() - lexed);
      return exact;
    })) << c.from;
    EXPECT_LT(most, 3 * step) << c.from;
  }

  // An edit near the line's start flips the states after it; the end becomes exact again.
  LexerCache cache;
  cache.set_lexer(lexer);
  const auto end_piece = [&] { return styles(cache.piece(text, 1, line, line.size() - 80, line.size())); };
  ASSERT_TRUE(eventually([&] { return end_piece() == all.substr(line.size() - 80); }));
  line.insert(10, U"#");
  text = text.insert(2 + 10, U"#");
  all = expected();
  EXPECT_TRUE(eventually([&] { return end_piece() == all.substr(line.size() - 80); }));
}

// The pass's points hold the states of lexing the line from its start; an edit inside the line
// drops only those after it, one above the line all of them.
TEST(LinePointPass, PointsAreExactAndAnEditDropsThoseAfterIt) {
  std::u32string line = long_hash_line();
  Text text = Text::from_u32(U"\n" + line);
  auto lexer = std::make_shared<testing::HashPieceLexer>();
  const auto start = lexer->initial_state();
  std::atomic<int> reached = 0;
  LinePointPass pass([&] { ++reached; });
  // The points handed out now, each checked against a lex from the line's start; the pass may
  // be adding more meanwhile, but only exact ones.
  const auto exact_points = [&](const std::string& what) {
    std::vector<bool> inside_at{false};  // before each column
    for (const char32_t c : line) inside_at.push_back(c == U'#' ? !inside_at.back() : inside_at.back());
    std::size_t seen = 0;
    // From the last point back to the first, each once.
    for (auto point = pass.point_before(1, start, line.size()); point;
         point = point->first == 0 ? std::nullopt : pass.point_before(1, start, point->first - 1)) {
      EXPECT_TRUE(point->second->equals(HashLexer::Inside(inside_at[point->first]))) << what << ", " << point->first;
      ++seen;
    }
    return seen;
  };
  const auto expect_exact = [&](const std::string& what) {
    ASSERT_TRUE(eventually([&] {
      const auto last = pass.point_before(1, start, line.size());
      return last && last->first + LinePointPass::STEP >= line.size();
    })) << what;
    const std::size_t seen = exact_points(what);
    EXPECT_EQ(seen, pass.point_count()) << what;
    EXPECT_GE(seen, line.size() / LinePointPass::STEP - 1) << what;
  };
  pass.want(text, 1, lexer, start, line.size() / 3);
  EXPECT_TRUE(eventually([&] { return reached == 1; }));  // the screen is drawn again once
  pass.want(text, 1, lexer, start, line.size());
  expect_exact("first pass");
  const std::size_t all = pass.point_count();

  const std::size_t middle = line.size() / 2;
  line.insert(middle, U"#");
  text = text.insert(1 + middle, U"#");
  pass.edited(text, 1, middle);
  // Those before the edit stay; none after it survives with its old, flipped state.
  EXPECT_GE(exact_points("just after an edit in the middle"), all / 2 - 1);
  EXPECT_TRUE(pass.point_before(1, start, middle - 2000));
  expect_exact("after an edit in the middle");

  const auto insert = [&](std::size_t column, std::u32string_view inserted) {
    line.insert(column, inserted);
    text = text.insert(1 + column, inserted);
    pass.edited(text, 1, column);
  };
  // A letter typed near the start leaves the states after it as they were: the old points,
  // moved with the characters, hold again after a step or so.
  const std::size_t before = lexer->lexed;
  insert(10, U"y");
  expect_exact("after a letter typed near the start");
  EXPECT_LT(lexer->lexed - before, 4 * LinePointPass::STEP);
  // The second edit comes before the pass is done with the first, which flipped the states.
  insert(20, U"#");
  insert(line.size() - 5000, U"z#");
  expect_exact("after two edits in a row");
  insert(5, U"q");
  expect_exact("after typing once more");

  pass.edited(text.insert(0, U"y"), 0, 0);
  EXPECT_EQ(pass.point_count(), 0U);
  EXPECT_FALSE(pass.point_before(1, start, line.size()));
  EXPECT_FALSE(pass.point_before(1, std::make_shared<HashLexer::Inside>(true), line.size()));
}

}  // namespace
}  // namespace tui

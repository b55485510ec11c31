#include "tui/widgets/lexer_cache.h"

#include <gtest/gtest.h>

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

bool eventually(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + test_support::kDeadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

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

}  // namespace
}  // namespace tui

/*
 * Compares a tree-based, immutable text type and its incremental builder with plain strings.
 * Random edits run on a Text and a simple model side by side, and after each step structure,
 * content and line queries must agree. Edits return new texts, so older values are kept and
 * checked again at the end. The leaf size is a static setting of Text: the fixture shrinks it to
 * get deep trees from little text, and tests without the fixture set it back themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "small_leaves.h"
#include "tui/text/text.h"

namespace tui {
namespace {

// Plain model of the rope's queries.
struct Model {
  // Queries scan this string from the start, which is slow but simple enough to serve as the
  // reference.
  std::u32string s;

  std::size_t row_of(std::size_t i) const {
    // Counts line breaks strictly before i, so a line break belongs to the row it ends. i may
    // equal the size but not exceed it.
    return static_cast<std::size_t>(std::count(s.begin(), s.begin() + i, U'\n'));
  }
  std::size_t newlines() const { return row_of(s.size()); }
  std::size_t line_start(std::size_t row) const {
    // Rows past the last are treated as the last, which also keeps the loop from searching for a
    // line break that does not exist.
    row = std::min(row, newlines());
    std::size_t i = 0;
    for (std::size_t r = 0; r < row; ++r) i = s.find(U'\n', i) + 1;
    return i;
  }
  std::size_t line_end(std::size_t row) const {
    // The line break itself is excluded. The last row has none, so it ends at the end of the text.
    const std::size_t end = s.find(U'\n', line_start(row));
    return end == std::u32string::npos ? s.size() : end;
  }
};

class RandomText {
 public:
  explicit RandomText(unsigned seed) : rng_(seed) {}

  // The bound is inclusive: below(5) gives 0 to 5. That lets positions reach the end of a text,
  // but picking an array element needs size - 1.
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng_); }

  std::u32string string(std::size_t max_length) { return exact_string(below(max_length)); }

  std::u32string exact_string(std::size_t length) {
    // ASCII, 2-, 3- and 4-byte code points, a wide character and line breaks.
    static constexpr char32_t ALPHABET[] = {U'a', U'b', U' ', U'\n', U'\u00e9', U'\u4e2d', U'\U0001F600'};
    std::u32string out(length, U'a');
    for (char32_t& c : out) c = ALPHABET[below(std::size(ALPHABET) - 1)];
    return out;
  }

 private:
  std::mt19937 rng_;
};

void expect_same(const Text& t, const Model& m) {
  // The structure is checked before the content is read through it. ASSERT failures leave just
  // this function, so a caller that must stop as well has to wrap the call, as the edit loop does.
  t.check_invariants();
  ASSERT_EQ(t.size(), m.s.size());
  ASSERT_EQ(t.to_u32(), m.s);
  ASSERT_EQ(t.byte_size(), to_utf8(m.s).size());
  ASSERT_EQ(t.newline_count(), m.newlines());
}

using TextRandomized = SmallLeaves;

TEST_F(TextRandomized, EditsAndQueriesMatchAPlainString) {
  RandomText random(12345);
  Text text;
  Model model;
  std::vector<std::pair<Text, std::u32string>> history;
  int max_height = 0;
  for (int step = 0; step < 4000; ++step) {
    const std::size_t n = model.s.size();
    // Six equally likely values: two insert, one erases, one swaps halves, and 4 and 5 reach
    // default, which trims long texts.
    switch (random.below(5)) {
      case 0:
      case 1: {  // insert, sometimes longer than a leaf so the tree path is taken
        const std::size_t pos = random.below(n);
        // One time in four the piece may have up to 40 characters, far beyond an 8-byte leaf;
        // otherwise it has at most 4.
        const std::u32string piece = random.string(random.below(3) == 0 ? 40 : 4);
        text = text.insert(pos, piece);
        model.s.insert(pos, piece);
        break;
      }
      case 2: {
        const std::size_t pos = random.below(n);
        const std::size_t count = random.below(random.below(1) ? 50 : 6);
        text = text.erase(pos, count);
        // Erasing past the end removes what is there, so the count is cut down to the n - pos
        // characters left.
        model.s.erase(pos, std::min(count, n - pos));
        break;
      }
      case 3: {  // rebuild from two substrings around a random cut
        const std::size_t cut = random.below(n);
        // Both parts are taken from the old text before the assignment, which swaps the halves
        // around the cut.
        text = text.substr(cut).concat(text.substr(0, cut));
        model.s = model.s.substr(cut) + model.s.substr(0, cut);
        break;
      }
      default: {
        if (n > 400) {  // keep the text small enough for the model to be quick
          text = text.substr(n / 3, n / 2);
          model.s = model.s.substr(n / 3, n / 2);
        }
        break;
      }
    }
    ASSERT_NO_FATAL_FAILURE(expect_same(text, model)) << "step " << step;
    // Keeps 40 snapshots. If an edit altered a node shared with an older text, the comparison
    // after the loop would show it.
    if (step % 100 == 0) history.emplace_back(text, model.s);
    max_height = std::max(max_height, text.tree_height());

    const std::size_t size = model.s.size();
    const std::size_t i = random.below(size);
    if (i < size) {
      ASSERT_EQ(text.at(i), model.s[i]);
    }
    ASSERT_EQ(text.row_of(i), model.row_of(i));
    // May be one past the last row, so the clamping of rows is compared as well.
    const std::size_t row = random.below(model.newlines() + 1);
    ASSERT_EQ(text.line_start(row), model.line_start(row)) << "row " << row;
    ASSERT_EQ(text.line_end(row), model.line_end(row)) << "row " << row;
    ASSERT_EQ(text.line(row), model.s.substr(model.line_start(row), model.line_end(row) - model.line_start(row)));
    const std::size_t pos = random.below(size);
    const std::size_t count = random.below(20);
    ASSERT_EQ(text.substr(pos, count).to_u32(), model.s.substr(pos, count));
    ASSERT_EQ(text.u32(pos, count), model.s.substr(pos, count));
    ASSERT_EQ(text.utf8(pos, count), to_utf8(model.s.substr(pos, count)));

  }
  // Without this the run could pass while testing next to nothing of the tree code.
  EXPECT_GE(max_height, 6) << "the run never built a deep tree";
  for (const auto& [old_text, old_model] : history) {
    old_text.check_invariants();
    EXPECT_EQ(old_text.to_u32(), old_model) << "an edit changed an older text";
  }
}

TEST_F(TextRandomized, SplitAndRejoinGivesTheSameText) {
  RandomText random(7);
  const Text text = Text::from_u32(random.exact_string(300) + U"\n\U0001F600x");
  ASSERT_GT(text.tree_height(), 4);
  // Includes both ends, 0 and size(), where one side of the cut is empty.
  for (Index i = 0; i <= text.size(); ++i) {
    const Text left = text.substr(0, i);
    const Text right = text.substr(i);
    const Text joined = left.concat(right);
    joined.check_invariants();
    ASSERT_EQ(left.size(), i);
    ASSERT_EQ(joined, text) << "cut at " << i;
    // Near the end fewer than 5 characters remain; erase and substr clip alike, so the insert
    // still gives back what was removed.
    ASSERT_EQ(text.erase(i, 5).insert(i, text.substr(i, 5)), text) << "at " << i;
  }
}

TEST_F(TextRandomized, ConcatOfVeryDifferentHeightsStaysBalanced) {
  // At 8 bytes a leaf this is at least 250 leaves, for which 1.44 * log2(250) is about 11.5.
  // Joining a tiny text to a side 100 times without rebalancing could add a level each time and
  // pass the limit of 12. Each round adds three characters, one of them a line break.
  Text tall = Text(std::string(2000, 'x'));
  for (int k = 0; k < 50; ++k) {
    tall = Text("y").concat(tall).concat(Text("z\n"));
    tall.check_invariants();
  }
  EXPECT_EQ(tall.size(), 2000u + 150u);
  EXPECT_EQ(tall.newline_count(), 50u);
  EXPECT_LE(tall.tree_height(), 12);  // about 1.44 log2(leaves)
}

TEST(Text, EmptyTextQueries) {
  // An empty text still has one row, and out-of-range rows, positions and counts are clamped to it
  // instead of failing.
  const Text empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.line_count(), 1u);
  EXPECT_EQ(empty.line_start(5), 0u);
  EXPECT_EQ(empty.line_end(0), 0u);
  EXPECT_EQ(empty.row_of(3), 0u);
  EXPECT_EQ(empty.line(0), U"");
  EXPECT_EQ(empty.erase(0, 10), empty);
  EXPECT_EQ(empty.substr(4, 2).size(), 0u);
  EXPECT_EQ(Text(""), empty);
  EXPECT_EQ(empty.insert(0, U"ab").to_utf8(), "ab");
}

TEST(Text, LinesOfATextEndingInALineBreak) {
  const Text t("ab\n\ncd\n");
  // Three line breaks make four rows; the last is empty and starts at 7, the size of the text.
  EXPECT_EQ(t.line_count(), 4u);
  const std::vector<std::u32string> lines = {U"ab", U"", U"cd", U""};
  for (std::size_t row = 0; row < lines.size(); ++row) EXPECT_EQ(t.line(row), lines[row]) << row;
  EXPECT_EQ(t.line_start(99), 7u);  // clamped to the last row
  EXPECT_EQ(t.row_of(t.size()), 3u);
  EXPECT_EQ(t.row_of(2), 0u);  // the '\n' belongs to the row it ends
}

TEST(Text, EqualityComparesContentAcrossDifferentTrees) {
  // The setting outlives the test, so it is put back to 4096 before b is built. That also gives a
  // and b differently cut leaves for the same content.
  Text::set_max_leaf_bytes(4);
  const Text a = Text("hello wörld\n").concat(Text("again"));
  Text::set_max_leaf_bytes(4096);
  const Text b("hello wörld\nagain");
  // Differs from b in the last character alone, so an equal length or a matching start is not
  // enough to pass for equal.
  const Text c("hello wörld\nagaiN");
  EXPECT_FALSE(a.same_tree(b));
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a == Text("hello"));
  const Text copy = a;
  EXPECT_TRUE(copy.same_tree(a));
}

TEST(Text, EditsShareUntouchedChunks) {
  const Text big(std::string(100000, 'q'));
  // The insert falls in the middle and must leave big as it was. Erasing the same index brings
  // back equal content.
  const Text edited = big.insert(50000, U"X");
  EXPECT_EQ(big.size(), 100000u);
  EXPECT_EQ(edited.at(50000), U'X');
  EXPECT_EQ(edited.substr(0, 50000), big.substr(0, 50000));
  EXPECT_EQ(edited.erase(50000, 1), big);
}

TEST(Text, ChunkVisitorCoversTheRangeAndCanStop) {
  Text::set_max_leaf_bytes(4);
  const Text t("abcdefghijklmnop");
  Text::set_max_leaf_bytes(4096);
  std::string seen;
  // The arguments are a start and a count: 3 and 9 cover indices 3 to 11, "d" to "l". Chunk
  // boundaries are up to the tree, so the pieces are joined before comparing.
  t.for_each_chunk(3, 9, [&](std::string_view chunk) {
    seen += chunk;
    return true;
  });
  EXPECT_EQ(seen, "defghijkl");
  int calls = 0;
  // Returning false ends the visit. The callback does so on its second call, although 16 bytes in
  // leaves of at most 4 need at least four chunks.
  t.for_each_chunk(0, Text::npos, [&](std::string_view) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
}

struct BuilderCase {
  const char* name;
  std::vector<std::string> pieces;
  std::u32string expected;
};

TEST(TextBuilder, PiecesMaySplitCodePointsAndBadBytesBecomeReplacements) {
  // An incomplete but so far valid sequence waits for the next piece and, if never finished, gives
  // one replacement: E4 B8 at the end becomes a single U+FFFD. Bytes that cannot begin or continue
  // a sequence are replaced one by one: C0 AF gives two, and ED A0 80 gives three.
  const std::vector<BuilderCase> cases = {
      {"split 2-byte", {"a\xC3", "\xA9z"}, U"a\u00e9z"},
      {"split 4-byte in three", {"\xF0\x9F", "\x98", "\x80!"}, U"\U0001F600!"},
      {"one byte per piece", {"\xE4", "\xB8", "\xAD"}, U"\u4e2d"},
      {"stray continuation", {"a\x80" "b"}, U"a\uFFFDb"},
      {"truncated at the end", {"ab\xE4\xB8"}, U"ab\uFFFD"},
      {"broken across pieces", {"\xE4", "x"}, U"\uFFFDx"},
      {"overlong", {"\xC0\xAF"}, U"\uFFFD\uFFFD"},
      {"surrogate", {"\xED\xA0\x80"}, U"\uFFFD\uFFFD\uFFFD"},
      {"empty pieces", {"", "a", ""}, U"a"},
  };
  // Leaves of 4 bytes make characters meet leaf boundaries as well as piece boundaries; with 4096
  // each case fits in one leaf.
  for (const std::size_t leaf : {std::size_t{4}, std::size_t{4096}}) {
    Text::set_max_leaf_bytes(leaf);
    for (const auto& c : cases) {
      TextBuilder builder;
      for (const auto& piece : c.pieces) builder.append(piece);
      const Text t = builder.build();
      t.check_invariants();
      EXPECT_EQ(t.to_u32(), c.expected) << c.name << " leaf " << leaf;
    }
  }
  Text::set_max_leaf_bytes(4096);
}

TEST_F(TextRandomized, BuilderMatchesWholeInputForAnySplit) {
  RandomText random(99);
  std::u32string content;
  for (int k = 0; k < 20; ++k) content += random.exact_string(20) + std::u32string(random.below(40), U'a');
  const std::string bytes = to_utf8(content);
  for (int round = 0; round < 60; ++round) {
    Text::set_max_leaf_bytes(round % 2 ? 8 : 64);  // long ASCII runs take the word-at-a-time path
    TextBuilder builder;
    for (std::size_t at = 0; at < bytes.size();) {
      // Pieces are 1 to 10 bytes long, or 1 to 101 in every third round, and may cut through a
      // character. The last one is clipped by substr, and at then passes the end and stops the
      // loop.
      const std::size_t length = 1 + random.below(round % 3 ? 9 : 100);
      builder.append(std::string_view(bytes).substr(at, length));
      at += length;
    }
    const Text t = builder.build();
    t.check_invariants();
    ASSERT_EQ(t.to_u32(), content);
  }
  TextBuilder reused;
  reused.append("x");
  EXPECT_EQ(reused.build().to_utf8(), "x");
  EXPECT_TRUE(reused.build().empty());  // build leaves the builder empty
}

TEST(Utf8, ConversionsRoundTripAndReplaceInvalidInput) {
  const std::u32string s = U"a\u00e9\u4e2d\U0001F600\n";
  EXPECT_EQ(to_u32(to_utf8(s)), s);
  // A lone surrogate has no UTF-8 form, so the bytes of U+FFFD are written in its place.
  EXPECT_EQ(to_utf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
  // The literal is split because a hex escape takes in all hex digits that follow, and 'a' is one.
  EXPECT_EQ(to_u32("\xFF" "a"), U"\uFFFDa");
}

}  // namespace
}  // namespace tui

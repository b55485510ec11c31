// Word under the cursor, the matching bracket and TODO marks, drawn through the whole chain.
#include <gtest/gtest.h>

#include "drawn_line.h"
#include "lexers/lexer_kind.h"
#include "processors/highlight_matching_special_char_processor.h"
#include "processors/processor_chain.h"
#include "syntax/registry.h"
#include "tui/app/application.h"

namespace plok {
namespace {

using testing::DrawnText;

constexpr std::string_view WORD = "class:word-under-cursor";
constexpr std::string_view BRACKET_CURSOR = "class:matching-bracket.cursor";
constexpr std::string_view BRACKET_OTHER = "class:matching-bracket.other";
constexpr std::string_view TODO = "class:todo-comment";

tui::LineLexerPtr lexer(std::string_view kind) { return make_lexer(syntax::Registry::instance().by_id(kind)); }

struct MarkCase {
  std::string marked;  // the text with "|" at the cursor
  std::size_t row;     // the line to look at
  std::string_view style_class;
  std::string mask;
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.marked << " / " << c.style_class; }

class WordAndBracketMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(WordAndBracketMarks, LandOnTheRightCharacters) {
  const MarkCase& c = GetParam();
  const DrawnText text(c.marked, main_text_area_processors());
  EXPECT_EQ(text.line(c.row).mask(c.style_class), c.mask) << text.line(c.row).utf8();
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordAndBracketMarks,
    ::testing::Values(
        // Whole words only: foo_bar holds foo but is another word.
        MarkCase{"|foo(foo_bar, foo)", 0, WORD, "^^^          ^^^ "},
        MarkCase{"foo| foo", 0, WORD, "       "},  // the blank has no word
        MarkCase{"a foo| b", 0, WORD, "       "},  // just after a word is not on it
        MarkCase{"Foo fo|o foo", 0, WORD, "    ^^^ ^^^"},
        MarkCase{"x = 1\n|x2 x\nx2", 2, WORD, "^^"}));

INSTANTIATE_TEST_SUITE_P(
    Brackets, WordAndBracketMarks,
    ::testing::Values(
        // Just after a bracket at the end of the line: both are "other".
        MarkCase{"(a)|", 0, BRACKET_OTHER, "^ ^"},
        MarkCase{"(a)|", 0, BRACKET_CURSOR, "   "},
        MarkCase{"(|)", 0, BRACKET_CURSOR, " ^"},
        MarkCase{"(|)", 0, BRACKET_OTHER, "^ "},
        // The unmatched bracket under the cursor wins over the matched one before it.
        MarkCase{"(a)|(b", 0, BRACKET_OTHER, "     "},
        MarkCase{"(a)|(b", 0, BRACKET_CURSOR, "     "},
        MarkCase{"a |< b", 0, BRACKET_CURSOR, "     "},
        MarkCase{"vector|<int>", 0, BRACKET_CURSOR, "      ^    "},
        MarkCase{"vector|<int>", 0, BRACKET_OTHER, "          ^"},
        // Nesting counts only the same pair.
        MarkCase{"|([)]", 0, BRACKET_OTHER, "  ^ "},
        MarkCase{"{\n  x\n|}", 0, BRACKET_OTHER, "^"},
        // After the tab processor the marks sit in display columns.
        MarkCase{"\t|()", 0, BRACKET_CURSOR, "    ^ "},
        MarkCase{"\t|()", 0, BRACKET_OTHER, "     ^"}));

TEST(MatchingBracket, SearchesNoFurtherThanTheDistance) {
  const HighlightMatchingSpecialCharProcessor processor;
  const auto with_gap = [](std::size_t gap) { return tui::Document(tui::Text("(" + std::string(gap, 'x') + ")"), 0); };
  EXPECT_TRUE(processor.get_positions_to_highlight(with_gap(6000)).empty());
  EXPECT_EQ(processor.get_positions_to_highlight(with_gap(4000)),
            (HighlightMatchingSpecialCharProcessor::Positions{{0, 4001}, {0, 0}}));
  const tui::Document from_behind(tui::Text(std::string(6000, 'x') + "(" + std::string(6000, 'x') + ")"), 12001);
  EXPECT_TRUE(processor.get_positions_to_highlight(from_behind).empty());
}

TEST(MatchingBracket, NoMarksWhileTheApplicationIsFinishing) {
  tui::Application app;
  ASSERT_EQ(DrawnText("(|)", main_text_area_processors()).line(0).mask(BRACKET_CURSOR), " ^");
  app.exit();
  EXPECT_EQ(DrawnText("(|)", main_text_area_processors()).line(0).mask(BRACKET_CURSOR), "  ");
}

struct TodoCase {
  std::string_view kind;
  std::string line;
  std::string mask;
};

class TodoMarks : public ::testing::TestWithParam<TodoCase> {};

TEST_P(TodoMarks, OnlyInsideComments) {
  const TodoCase& c = GetParam();
  const DrawnText text(c.line + "\n|", main_text_area_processors(), lexer(c.kind));
  EXPECT_EQ(text.line(0).mask(TODO), c.mask) << text.line(0).utf8();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TodoMarks,
    ::testing::Values(
        TodoCase{"c", "x; // TODO: fix", "      ^^^^     "},
        TodoCase{"c", "s = \"todo\"; // ToDo", "               ^^^^"},
        TodoCase{"c", "/* mastodon */", "      ^^^^    "},
        TodoCase{"c", "todo(); /* todotodo */", "           ^^^^^^^^   "},
        // A tab before the comment: the marks follow the expanded columns.
        TodoCase{"text-with-comment", "\t# todo", "      ^^^^"},
        TodoCase{"text-with-comment", "say \"#\" todo", "        ^^^^"},
        TodoCase{"", "# todo", "      "}));

}  // namespace
}  // namespace plok

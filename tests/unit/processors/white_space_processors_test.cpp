// Blanks drawn as dots: leading, trailing and inner runs, and how they meet the tab processor.
#include <gtest/gtest.h>

#include "drawn_line.h"
#include "processors/dot_character.h"
#include "processors/processor_chain.h"
#include "processors/show_leading_white_space_processor.h"
#include "processors/show_multiple_white_space_processor.h"
#include "processors/show_trailing_white_space_processor.h"

namespace plok {
namespace {

using testing::DrawnText;

constexpr std::string_view LEADING = "class:leading-whitespace";
constexpr std::string_view TRAILING = "class:trailing-whitespace";
constexpr std::string_view MULTIPLE = "class:multiple-whitespace";
constexpr std::string_view TAB = "class:tab";

// The whole chain of the main text area, so the tab processor and the order play their part.
std::vector<tui::ProcessorPtr> blank_processors_and_tabs() { return main_text_area_processors(); }

struct BlankCase {
  std::string line;
  std::string shown;
  std::string leading;
  std::string trailing;
  std::string multiple;
  std::string tab;
};

void PrintTo(const BlankCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class BlankProcessors : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankProcessors, MarkTheBlanksTheyAreFor) {
  const BlankCase& c = GetParam();
  // Cursor far away on a line of its own, so no word or bracket marks interfere.
  const DrawnText text(c.line + "\n|", blank_processors_and_tabs());
  const auto line = text.line(0);
  EXPECT_EQ(line.utf8(), c.shown);
  EXPECT_EQ(line.mask(LEADING), c.leading);
  EXPECT_EQ(line.mask(TRAILING), c.trailing);
  EXPECT_EQ(line.mask(MULTIPLE), c.multiple);
  EXPECT_EQ(line.mask(TAB), c.tab);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BlankProcessors,
    ::testing::Values(
        BlankCase{"", "", "", "", "", ""},
        BlankCase{"    ", "····", "^^^^", "    ", "    ", "    "},
        BlankCase{"a  b", "a··b", "    ", "    ", " ^^ ", "    "},
        BlankCase{"a b", "a b", "   ", "   ", "   ", "   "},
        BlankCase{"a   b", "a···b", "     ", "     ", " ^^^ ", "     "},
        BlankCase{"a   ", "a···", "    ", " ^^^", "    ", "    "},
        BlankCase{" a ", "·a·", "^  ", "  ^", "   ", "   "},
        BlankCase{"a  b c  d", "a··b c··d", "         ", "         ", " ^^   ^^ ", "         "},
        // The tab stops the leading walk; the blanks after it are an inner run.
        BlankCase{"\t  x", "─►►►··x", "       ", "       ", "    ^^ ", "^^^^   "},
        BlankCase{"  \t  x", "··─►··x", "^^     ", "       ", "    ^^ ", "  ^^   "},
        // A tab is no blank for the trailing walk either.
        BlankCase{"x \t", "x ─►", "    ", "    ", "    ", "  ^^"}));

TEST(BlankProcessors, KeepTheClassesAlreadyOnABlank) {
  const tui::Fragments line{{"class:search", U"a  b", {}}};
  const auto dot = [] { return MIDDLE_DOT; };
  const tui::Document document;
  const tui::Buffer buffer;
  const tui::PositionMapping identity = [](std::size_t i) { return i; };
  const tui::TransformationInput input{buffer, document, 0, identity, line};
  const auto out = testing::drawn(ShowMultipleWhiteSpaceProcessor().apply_transformation(input).fragments);
  EXPECT_EQ(out.utf8(), "a··b");
  EXPECT_EQ(out.mask("class:search"), "^^^^");
  EXPECT_EQ(out.mask(MULTIPLE), " ^^ ");
  // Leading and trailing processors take their class and dot from the constructor.
  const tui::Fragments padded{{"class:search", U"  x  ", {}}};
  const tui::TransformationInput padded_input{buffer, document, 0, identity, padded};
  const auto leading = testing::drawn(
      ShowLeadingWhiteSpaceProcessor([] { return FULL_STOP; }, "class:mine").apply_transformation(padded_input).fragments);
  EXPECT_EQ(leading.utf8(), "..x  ");
  EXPECT_EQ(leading.mask("class:mine"), "^^   ");
  EXPECT_EQ(leading.mask("class:search"), "^^^^^");
  const auto trailing = testing::drawn(ShowTrailingWhiteSpaceProcessor(dot).apply_transformation(padded_input).fragments);
  EXPECT_EQ(trailing.utf8(), "  x··");
  EXPECT_EQ(trailing.mask(TRAILING), "   ^^");
}

TEST(DotCharacter, MiddleDotOnlyWhereTheEncodingHasIt) {
  EXPECT_EQ(dot_character_for("UTF-8"), MIDDLE_DOT);
  EXPECT_EQ(dot_character_for("ISO-8859-1"), MIDDLE_DOT);
  EXPECT_EQ(dot_character_for("ANSI_X3.4-1968"), FULL_STOP);  // what a plain "C" locale reports
  EXPECT_EQ(dot_character_for("ASCII"), FULL_STOP);
  EXPECT_EQ(dot_character_for("no-such-encoding"), FULL_STOP);
}

}  // namespace
}  // namespace plok

#include <gtest/gtest.h>

#include <thread>

#include "../layout/render_helper.h"
#include "hash_lexer.h"
#include "tui/layout/fragment_utils.h"
#include "tui/widgets/tabs_processor.h"
#include "tui/widgets/text_area.h"

namespace tui {
namespace {

using test::Frame;

std::shared_ptr<TextArea> area(std::u32string text, TextAreaOptions options = {}) {
  options.text = std::move(text);
  return std::make_shared<TextArea>(std::move(options));
}

Frame draw(TextArea& ta, int w, int h) {
  Frame frame(w, h);
  frame.draw(ta, ta.window().get());
  return frame;
}

TEST(TextArea, LineNumbersMarkTheCursorLine) {
  TextAreaOptions o;
  o.line_numbers = true;
  auto ta = area(U"a\nb\nc\nd\ne\nf\ng\nh\ni\nj", o);
  ta->buffer().set_cursor_position(2);  // line 2
  Frame f = draw(*ta, 10, 12);
  EXPECT_EQ(f.text(0), " 1 a");
  EXPECT_EQ(f.text(9), "10 j");
  EXPECT_EQ(f.text(10), "");
  EXPECT_NE(f.style(1, 0).find("class:line-number"), std::string::npos);
  EXPECT_NE(f.style(1, 1).find("class:current-line-number"), std::string::npos);
  ASSERT_TRUE(f.screen.cursor);
  EXPECT_EQ(*f.screen.cursor, (Point{3, 1}));
}

TEST(TextArea, TabsExpandToTheNextStopAndTheCursorFollows) {
  struct Case {
    std::u32string text;
    std::string shown;
    Index cursor;
    int cursor_x;
  };
  const std::vector<Case> cases = {
      {U"\tx", "─►►►x", 1, 4},
      {U"ab\tx", "ab─►x", 3, 4},
      {U"abc\tx", "abc─x", 3, 3},
      {U"a\t\tx", "a─►►─►►►x", 3, 8},
      {U"日\tx", "日─►x", 2, 4},  // a wide character counts two columns
  };
  for (const auto& c : cases) {
    TextAreaOptions o;
    o.processors = {std::make_shared<TabsProcessor>(U'─', U'►')};
    auto ta = area(c.text, o);
    ta->buffer().set_cursor_position(c.cursor);
    Frame f = draw(*ta, 20, 2);
    EXPECT_EQ(f.text(0), c.shown) << to_utf8(c.text);
    EXPECT_EQ(f.screen.cursor, (Point{c.cursor_x, 0})) << to_utf8(c.text);
  }
}

// Records the text each processor is given.
class Spy : public Processor {
 public:
  explicit Spy(std::vector<std::u32string>& seen) : seen_(seen) {}
  Transformation apply_transformation(const TransformationInput& in) const override {
    seen_.push_back(fragments_text(in.fragments));
    seen_.back() += U"@" + std::u32string(1, static_cast<char32_t>(U'0' + in.source_to_display(1)));
    return {in.fragments, {}, {}};
  }

 private:
  std::vector<std::u32string>& seen_;
};

TEST(TextArea, ProcessorsBeforeTheTabProcessorSeeOneCharacterAfterItTheExpansion) {
  std::vector<std::u32string> before, after;
  TextAreaOptions o;
  o.processors = {std::make_shared<Spy>(before), std::make_shared<TabsProcessor>(U'─', U'►'),
                  std::make_shared<Spy>(after)};
  auto ta = area(U"\tx", o);
  draw(*ta, 20, 1);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.front(), U"\tx@1");
  EXPECT_EQ(after.front(), U"─►►►x@4");
}

TEST(TextArea, ControlCharactersInCaretNotationAndSelectionStyled) {
  auto ta = area(U"a\x01" U"bcd");
  ta->buffer().set_cursor_position(3);
  ta->buffer().start_selection();
  ta->buffer().set_cursor_position(5);  // "cd" selected
  Frame f = draw(*ta, 10, 1);
  EXPECT_EQ(f.text(0), "a^Abcd");
  EXPECT_NE(f.style(1, 0).find("class:control-character"), std::string::npos);
  EXPECT_EQ(f.style(3, 0).find("class:selected-text"), std::string::npos);
  EXPECT_NE(f.style(4, 0).find("class:selected-text"), std::string::npos);
  EXPECT_NE(f.style(5, 0).find("class:selected-text"), std::string::npos);
  EXPECT_EQ(f.screen.cursor, (Point{6, 0}));
}

// A mark that starts a line has no character of its own to join: it must not join the line
// number left of the text.
TEST(TextArea, AMarkAtTheStartOfALineIsDrawnOnABaseInsideTheText) {
  TextAreaOptions o;
  o.line_numbers = true;
  auto ta = area(U"\u0301ab\nc", o);
  ta->buffer().set_cursor_position(1);  // after the mark
  Frame f = draw(*ta, 10, 2);
  const int text_x = f.screen.cursor.value_or(Point{}).x - 1;  // the cursor is just after the mark's cell
  ASSERT_GT(text_x, 0) << f.text(0);
  EXPECT_EQ(f.screen.at(text_x, 0).grapheme, "\u25CC\u0301");
  EXPECT_EQ(f.screen.at(text_x + 1, 0).grapheme, "a");
  EXPECT_EQ(f.text(1).substr(static_cast<std::size_t>(text_x)), "c") << "the text starts in the same column";
  for (int x = 0; x < text_x; ++x) EXPECT_EQ(f.screen.at(x, 0).grapheme.size(), 1u) << "margin cell " << x;
  ta->buffer().set_cursor_position(0);
  EXPECT_EQ(draw(*ta, 10, 2).screen.cursor, (Point{text_x, 0}));
}

TEST(TextArea, WideCharactersTakeTwoColumnsAndWrapWhole) {
  auto ta = area(U"日本語x\nab");
  Frame f = draw(*ta, 5, 4);
  EXPECT_EQ(f.text(0), "日本");
  EXPECT_EQ(f.text(1), "語x");
  EXPECT_EQ(f.text(2), "ab");
  EXPECT_EQ(f.screen.at(1, 0).width, 0);

  // After the last character of a full row the cursor shows at the start of the next row.
  auto full = area(U"abcde");
  full->buffer().set_cursor_position(5);
  Frame g = draw(*full, 5, 3);
  EXPECT_EQ(g.text(0), "abcde");
  EXPECT_EQ(g.screen.cursor, (Point{0, 1}));
}

TEST(TextArea, ScrollingKeepsTheCursorVisible) {
  std::u32string text;
  for (int i = 0; i < 100; ++i) text += to_u32(std::to_string(i)) + U"\n";
  TextAreaOptions o;
  o.line_numbers = false;
  auto ta = area(text, o);
  ta->buffer().set_cursor_position(ta->buffer().text().line_start(50));
  Frame f = draw(*ta, 10, 5);
  EXPECT_EQ(f.text(4), "50");  // scrolled just far enough
  EXPECT_EQ(f.screen.cursor, (Point{0, 4}));
  ta->buffer().set_cursor_position(ta->buffer().text().line_start(48));
  f.draw(*ta, ta->window().get());
  EXPECT_EQ(f.text(0), "46");  // still in view: no scroll
  ta->buffer().set_cursor_position(0);
  f.draw(*ta, ta->window().get());
  EXPECT_EQ(f.text(0), "0");
  // A long wrapped line above the cursor counts with all its rows.
  auto wrapped = area(U"aaaaaaaaaaaa\nb\nc");
  wrapped->buffer().set_cursor_position(wrapped->buffer().text().size());
  Frame g = draw(*wrapped, 4, 3);
  EXPECT_EQ(g.text(2), "c");
  EXPECT_EQ(g.text(0), "aaaa");
}

// Growing the window near the text's end fills the new rows with the text above, as a fresh draw
// at that size does; growing it elsewhere keeps the top line.
TEST(TextArea, AResizeLeavesNoBlankRowsBelowTheTextsEnd) {
  std::u32string text;
  for (int i = 0; i < 20; ++i) text += U"line" + std::u32string(static_cast<std::size_t>(i % 3) * 6, U'x') + U"\n";
  text += U"end";
  struct Case {
    std::vector<std::pair<int, int>> sizes;  // width, height
    std::size_t cursor;
  };
  for (const auto& c : {Case{{{8, 6}, {16, 6}}, text.size()},
                        Case{{{16, 6}, {6, 6}, {16, 6}}, text.size()},
                        Case{{{16, 4}, {16, 9}}, text.size()},
                        Case{{{16, 4}, {16, 9}}, 0}}) {
    auto resized = area(text);
    resized->buffer().set_cursor_position(c.cursor);
    Frame f = draw(*resized, c.sizes.front().first, c.sizes.front().second);
    for (const auto& [w, h] : c.sizes) {
      f = Frame(w, h);
      f.draw(*resized, resized->window().get());
    }
    auto fresh_area = area(text);
    fresh_area->buffer().set_cursor_position(c.cursor);
    const Frame fresh = draw(*fresh_area, c.sizes.back().first, c.sizes.back().second);
    for (int y = 0; y < c.sizes.back().second; ++y) EXPECT_EQ(f.text(y), fresh.text(y)) << "row " << y;
  }
}

TEST(TextArea, ClickPlacesCursorThroughTheDisplayMappingAndDragSelects) {
  TextAreaOptions o;
  o.processors = {std::make_shared<TabsProcessor>(U'─', U'►')};
  auto ta = area(U"\tab\ncd", o);
  Frame f = draw(*ta, 10, 3);
  const auto click = [&](MouseEventType type, int x, int y) {
    const MouseHandler* h = f.handlers.at(x, y);
    ASSERT_NE(h, nullptr);
    (*h)(MouseEvent{type, MouseButton::Left, x, y});
  };
  click(MouseEventType::Down, 5, 0);
  EXPECT_EQ(ta->buffer().cursor_position(), 2u);  // on 'b'
  click(MouseEventType::Down, 2, 0);
  EXPECT_EQ(ta->buffer().cursor_position(), 0u);  // inside the tab's cells: the tab
  click(MouseEventType::Down, 9, 0);
  EXPECT_EQ(ta->buffer().cursor_position(), 3u);  // past the end: the line end
  click(MouseEventType::Drag, 1, 1);
  ASSERT_TRUE(ta->buffer().selection());
  EXPECT_EQ(ta->buffer().selection()->anchor, 3u);
  EXPECT_EQ(ta->buffer().cursor_position(), 5u);
  click(MouseEventType::Up, 1, 1);
  EXPECT_TRUE(ta->buffer().selection());
}

using testing::HashLexer;

TEST(TextArea, LexerRelexesFromTheChangedLineOnlyAndOnlyWhatIsShown) {
  auto lexer = std::make_shared<HashLexer>();
  std::u32string text;
  for (int i = 0; i < 5000; ++i) text += U"line\n";
  TextAreaOptions o;
  o.lexer = lexer;
  auto ta = area(text, o);
  ta->buffer().set_cursor_position(0);
  Frame f = draw(*ta, 10, 10);
  EXPECT_LT(lexer->calls, 100);  // a screenful, not the file
  EXPECT_EQ(f.style(0, 3), "class:text-area");

  const int before = lexer->calls;
  ta->buffer().set_cursor_position(ta->buffer().text().line_start(2));
  ta->buffer().insert_text(U"#");
  f.draw(*ta, ta->window().get());
  EXPECT_LE(lexer->calls - before, 8);  // lines 2..9 at most
  EXPECT_EQ(f.style(0, 1), "class:text-area");
  EXPECT_EQ(f.style(0, 3), "class:text-area class:c");

  // Far down and back: states come from the checkpoints, the top needs no new lexing.
  ta->buffer().set_cursor_position(ta->buffer().text().line_start(4000));
  f.draw(*ta, ta->window().get());
  EXPECT_EQ(f.style(0, 9), "class:text-area class:c");
  ta->set_lexer(nullptr);
  f.draw(*ta, ta->window().get());
  EXPECT_EQ(f.style(0, 9), "class:text-area");
}

TEST(TextArea, AJumpFarIntoAHugeTextLexesOnlyNearTheTarget) {
  auto lexer = std::make_shared<HashLexer>();
  std::u32string text;
  for (int i = 0; i < 60000; ++i) text += U"l\n";
  TextAreaOptions o;
  o.lexer = lexer;
  auto ta = area(text, o);
  ta->buffer().set_cursor_position(ta->buffer().text().size());
  Frame f = draw(*ta, 10, 10);
  EXPECT_LT(lexer->calls, 2000);
  const int before = lexer->calls;
  ta->buffer().insert_text(U"x");
  f.draw(*ta, ta->window().get());
  EXPECT_LE(lexer->calls - before, 2);  // the last line again, not the text above it
  EXPECT_EQ(f.text(8), "l");
  EXPECT_EQ(f.text(9), "x");
}

// A line of a million characters: a frame shows the part around the cursor, lexes and decorates
// none of it, and a click still lands where it points.
TEST(TextArea, WheelScrollsTheViewAndPullsTheCursorAlong) {
  std::u32string text;
  for (int i = 0; i < 50; ++i) text += to_u32(std::to_string(i)) + U"\n";
  auto ta = area(text);
  ta->buffer().set_cursor_position(0);
  Frame f = draw(*ta, 10, 5);
  for (int i = 0; i < 3; ++i) (*f.handlers.at(1, 1))(MouseEvent{MouseEventType::ScrollDown, MouseButton::None, 1, 1});
  f.draw(*ta, ta->window().get());
  EXPECT_EQ(f.text(0), "9");  // three lines per step
  EXPECT_EQ(ta->document().cursor_position_row(), 9u);
  (*f.handlers.at(1, 1))(MouseEvent{MouseEventType::ScrollUp, MouseButton::None, 1, 1});
  f.draw(*ta, ta->window().get());
  EXPECT_EQ(f.text(0), "6");
  EXPECT_EQ(ta->document().cursor_position_row(), 9u);  // still in view: stays
}

TEST(TextArea, ScrollbarThumbFollowsTheView) {
  std::u32string text;
  for (int i = 0; i < 40; ++i) text += U"x\n";
  TextAreaOptions o;
  o.scrollbar = true;
  auto ta = area(text, o);
  ta->buffer().set_cursor_position(ta->buffer().text().size());
  Frame f = draw(*ta, 5, 10);
  EXPECT_NE(f.style(4, 9).find("class:scrollbar.button"), std::string::npos);
  EXPECT_NE(f.style(4, 0).find("class:scrollbar.background"), std::string::npos);
}

}  // namespace
}  // namespace tui

namespace tui {
namespace {

// Offers the words "alpha" and "beta" and records how it was asked.
class WordCompleter : public Completer {
 public:
  std::vector<Completion> get_completions(const Document& doc, const CompleteEvent& event) override {
    calls.push_back(event.completion_requested ? "requested" : "typed");
    (void)doc;
    return {{U"alpha", 0, {}}, {U"beta", 0, {}}};
  }
  std::vector<std::string> calls;
};

TEST(TextArea, CompletesWhileTypingOnlyAfterInsertionsOncePerFrame) {
  auto completer = std::make_shared<WordCompleter>();
  TextAreaOptions o;
  o.completer = completer;
  o.complete_while_typing = true;
  auto ta = area(U"ab cd", o);
  ta->buffer().set_cursor_position(2);
  Frame f = draw(*ta, 20, 3);
  EXPECT_TRUE(completer->calls.empty());

  ta->buffer().insert_text(U"x");
  ta->buffer().insert_text(U"y");
  EXPECT_FALSE(ta->buffer().complete_state());  // not before the next frame
  f.draw(*ta, ta->window().get());
  EXPECT_EQ(completer->calls, (std::vector<std::string>{"typed"}));
  ASSERT_TRUE(ta->buffer().complete_state());
  EXPECT_EQ(ta->buffer().complete_state()->completions.size(), 2u);

  ta->buffer().delete_before_cursor();
  ta->buffer().set_cursor_position(0);
  f.draw(*ta, ta->window().get());
  EXPECT_EQ(completer->calls.size(), 1u);  // deleting and moving ask nothing

  ta->start_completion(true);
  EXPECT_EQ(completer->calls.back(), "requested");
  EXPECT_FALSE(ta->buffer().complete_state()->complete_index);
}

}  // namespace
}  // namespace tui

/*
 * Checks how containers share out space and draw themselves, from the bare arithmetic of
 * distribute up to splits, floats and mouse handlers. The helpers wrap fixed text in windows, the
 * tests compose these into containers, and Frame draws the result and reads it back by row or
 * cell. The float test builds its own RenderContext, because Frame's draw passes no cursor and a
 * float placed at the cursor depends on one.
 */
#include <gtest/gtest.h>

#include "render_helper.h"
#include "tui/layout/conditional_container.h"
#include "tui/layout/dimension.h"
#include "tui/layout/float_container.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/split.h"

namespace tui {
namespace {

using test::Frame;

WindowPtr text_window(std::u32string text, WindowOptions options = {}) {
  return std::make_shared<Window>(std::make_shared<FormattedTextControl>(Fragments{{"", std::move(text), {}}}),
                                  std::move(options));
}

WindowPtr fixed_height(int h, std::u32string text = U"") {
  WindowOptions o;
  o.height = Dimension::exact(h);
  return text_window(std::move(text), o);
}

TEST(Distribute, SharesSpaceByMinimumThenPreferredThenWeight) {
  struct Case {
    std::vector<Dimension> dims;
    int total;
    std::vector<int> expected;
  };
  // The braces give minimum, maximum, preferred size and weight. Room beyond the preferred sizes
  // goes by weight: 8 at weights 1 and 3 becomes 2 and 6. A maximum caps a share, so 10 becomes 4
  // and 6. In the last case neither part can reach its preferred 10 and the 12 split evenly, so
  // weight 0 does not hold a part back on the way to its preferred size.
  const std::vector<Case> cases = {
      {{Dimension::exact(1), {0, UNBOUNDED, 5, 1}, Dimension::exact(1)}, 20, {1, 18, 1}},
      {{{0, UNBOUNDED, 0, 1}, {0, UNBOUNDED, 0, 3}}, 8, {2, 6}},
      {{{0, 4, 4, 1}, {0, UNBOUNDED, 0, 1}}, 10, {4, 6}},
      // Too little room: minima in order, the rest gets nothing.
      {{Dimension::exact(3), Dimension::exact(3)}, 4, {3, 1}},
      {{{0, UNBOUNDED, 10, 0}, {0, UNBOUNDED, 10, 1}}, 12, {6, 6}},
  };
  for (const auto& c : cases) EXPECT_EQ(distribute(c.dims, c.total), c.expected) << c.total;
}

TEST(HSplit, StatusRowsKeepOneRowAndConditionalRowsTakeNoneWhenHidden) {
  bool toolbar = false;
  auto top = fixed_height(1, U"top");
  auto body = text_window(U"body");
  auto bar = std::make_shared<ConditionalContainer>(fixed_height(1, U"find"), [&] { return toolbar; });
  auto bottom = fixed_height(1, U"bottom");
  HSplit stack({top, body, bar, bottom});

  // The three fixed rows are honoured first and body takes what remains: 10 - 1 - 1 = 8 while the
  // bar is hidden, and 10 - 3 = 7 once it shows. The bar's filter reads toolbar by reference, so
  // the same stack answers differently without being rebuilt.
  EXPECT_EQ(stack.heights(40, 10), (std::vector<int>{1, 8, 0, 1}));
  toolbar = true;
  EXPECT_EQ(stack.heights(40, 10), (std::vector<int>{1, 7, 1, 1}));

  Frame frame(20, 10);
  frame.draw(stack);
  EXPECT_EQ(frame.text(0), "top");
  EXPECT_EQ(frame.text(1), "body");
  EXPECT_EQ(frame.text(8), "find");
  EXPECT_EQ(frame.text(9), "bottom");
}

TEST(VSplit, RowOfWindowsWithRightAlignedTextAndInheritedStyle) {
  WindowOptions right;
  right.align = Align::Right;
  SplitOptions options;
  options.style = "class:statusbar";
  VSplit row({text_window(U"left"), text_window(U"right", right)}, options);
  Frame frame(20, 1);
  frame.draw(row);
  // Uses row, not text, so that the blanks count: 4 letters, 11 blanks and 5 letters fill the 20
  // columns.
  EXPECT_EQ(frame.row(0), "left           right");
  EXPECT_EQ(frame.style(0, 0), "class:statusbar");
  EXPECT_EQ(frame.style(19, 0), "class:statusbar");
}

TEST(FloatContainer, CentredFloatAndFloatBelowTheCursor) {
  auto background = text_window(U"");
  auto centred = std::make_shared<Float>();
  centred->content = text_window(U"ab");
  centred->width = 4;
  centred->height = 2;
  auto at_cursor = std::make_shared<Float>();
  at_cursor->content = text_window(U"pop");
  at_cursor->at_cursor = true;
  FloatContainer overlay(background, {centred, at_cursor});

  Frame frame(10, 6);
  RenderContext ctx{frame.screen, frame.handlers, frame.styles.resolver(), nullptr, Point{8, 4}};
  overlay.write_to_screen(ctx, {0, 0, 10, 6}, "");
  // A 4 by 2 float in a 10 by 6 area starts at column (10 - 4) / 2 = 3 and row (6 - 2) / 2 = 2.
  // The other float is 3 wide, so from cursor column 8 it has to move back to column 7.
  EXPECT_EQ(frame.text(2), "   ab");
  EXPECT_EQ(frame.text(5), "       pop");  // below the cursor, pushed left to fit

  // No room below: the float goes above the cursor.
  ctx.cursor = Point{0, 5};
  // The cursor is on row 5, the last of six, so the one-line float lands on row 4.
  overlay.write_to_screen(ctx, {0, 0, 10, 6}, "");
  EXPECT_EQ(frame.text(4), "pop");

  EXPECT_TRUE(overlay.remove_float(centred));
  EXPECT_FALSE(overlay.remove_float(centred));
  overlay.insert_float_front(centred);
  EXPECT_EQ(overlay.floats().front(), centred);
}

TEST(Window, FragmentMouseHandlerReceivesClickInContentCoordinates) {
  std::optional<MouseEvent> got;
  Fragments text{{"", U"ab", {}}, {"class:link", U"cd", [&](const MouseEvent& e) {
                                     got = e;
                                     return true;
                                   }}};
  auto window = std::make_shared<Window>(std::make_shared<FormattedTextControl>(text));
  Frame frame(10, 2);
  frame.draw(*window);
  EXPECT_EQ(frame.style(2, 0), "class:link");
  const MouseHandler* h = frame.handlers.at(3, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE((*h)(MouseEvent{MouseEventType::Down, MouseButton::Left, 3, 0}));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->x, 3);
  EXPECT_EQ(got->y, 0);
  got.reset();
  // Column 1 belongs to the fragment without a handler. The cell still has a handler to call, but
  // it returns false and leaves got empty, which is why got is reset first.
  EXPECT_FALSE((*frame.handlers.at(1, 0))(MouseEvent{MouseEventType::Down, MouseButton::Left, 1, 0}));
  EXPECT_FALSE(got);
}

}  // namespace
}  // namespace tui

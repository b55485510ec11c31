// Rows kept from the last frame: after every step of a sequence of edits, cursor moves,
// selections, find changes, scrolling, resizes, wrapping and style changes, the cells of a window
// that copies unchanged rows equal those of a window that draws every row, over a control that
// processes every line.
#include <gtest/gtest.h>

#include <functional>

#include "drawn_line.h"
#include "find_toolbar_fields.h"
#include "globals.h"
#include "lexers/lexer_kind.h"
#include "processors/processor_chain.h"
#include "styles/merged_styles.h"
#include "syntax/registry.h"
#include "tui/layout/mouse_handlers.h"
#include "tui/layout/render_context.h"
#include "tui/layout/window.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/margins.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// Repeated lines ("}", blank ones) share one processed line; a long one scrolls sideways or wraps.
constexpr std::string_view CODE =
    "int main(void) {\n"
    "\tint x = f(a, (b));  \n"
    "  // TODO: x x\n"
    "  return x;\x01\n"
    "}\n"
    "\xcc\x81mark  and  spaces\n"
    "/* x */ int y = x;\n"
    "\n"
    "}\n"
    "char *s = \"\xe6\xbc\xa2\xe5\xad\x97 wide \xe6\xbc\xa2\xe5\xad\x97\";\n"
    "\n"
    "}\n"
    "long_line(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
    " \xe6\xbc\xa2 cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc\");\n"
    "}\n"
    "int z;\n"
    "\n"
    "}\n"
    "/* end */\n";

// What a step may change. Both windows show the one buffer, so an edit or cursor move is made once
// and reaches both. Size, style and marked line are plain fields that the next frame_of call
// reads.
struct Session {
  std::shared_ptr<tui::Buffer> buffer = std::make_shared<tui::Buffer>();
  std::vector<tui::WindowPtr> windows;  // the same set-up, kept rows and not
  int width = 60;
  int height = 8;
  bool other_style = false;
  std::size_t marked_line = 1;  // the line prefix marks this line

  // Dereferences the global text field, so that field must be set before a step calls this.
  void find(std::string_view text) {
    globals.show_find_window = true;
    globals.find_toolbar_text_field->buffer().set_text(tui::Text(text));
  }
  void go(std::size_t row, std::size_t column) { buffer->set_cursor_position(buffer->text().line_start(row) + column); }
  // Scroll position and options belong to a window, not to the buffer, so they must be changed in
  // both; otherwise the frames would differ for that reason alone.
  void each_window(const std::function<void(tui::Window&)>& act) {
    for (const auto& window : windows) act(*window);
  }
};

using Step = std::function<void(Session&)>;

struct Sequence {
  std::string name;
  std::vector<Step> steps;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name for a parameter
// instead of its raw bytes.
void PrintTo(const Sequence& s, std::ostream* out) { *out << s.name; }

// The keep flag switches row copying in the window and line reuse in its control together. All
// else is set up alike, with a control and lexer for each window, so a differing cell points to
// something kept.
tui::WindowPtr window_of(Session& session, bool keep) {
  tui::BufferControlOptions control;
  control.processors = main_text_area_processors();
  control.lexer = make_lexer(syntax::Registry::instance().by_id("c"));
  control.reuse_lines = keep;
  tui::WindowOptions options;
  options.keep_rows = keep;
  options.left_margins.push_back(std::make_shared<tui::NumberedMargin>());
  options.right_margins.push_back(std::make_shared<tui::ScrollbarMargin>());
  // Holds the session by reference, so the session must outlive the window. Setting marked_line
  // moves the plus sign with no change to text or cursor, and kept rows must still notice. Both
  // prefixes are one character, so the mark does not shift the code.
  options.get_line_prefix = [&session](std::size_t line, int wrap) {
    return line == session.marked_line && wrap == 0 ? tui::Fragments{{"class:git-added", U"+", {}}}
                                                    : tui::Fragments{{"", U" ", {}}};
  };
  options.scroll_offset = 1;
  return std::make_shared<tui::Window>(std::make_shared<tui::BufferControl>(session.buffer, std::move(control)),
                                       std::move(options));
}

// Draws on a new screen each time, so no cell survives from the last frame by itself: an unchanged
// row must be put there again by the window.
tui::Screen frame_of(tui::Window& window, const Session& session) {
  static const tui::MergedStyle style = get_main_screen_style();
  // Another table: the same strings take other looks.
  const tui::StyleResolver resolver = [other = session.other_style](std::string_view s) {
    tui::CellStyle look = style.resolve(s);
    // Flips bold for every style string while text and strings stay as they were, so a row copied
    // from before the switch would show the old look.
    if (other) look.bold = !look.bold;
    return look;
  };
  // Wider than the window, so that nothing it draws lands at the screen's edge by chance.
  tui::Screen screen(session.width + 4, session.height + 2);
  tui::MouseHandlers handlers(screen.width(), screen.height());
  tui::RenderContext ctx{screen, handlers, resolver, &window, std::nullopt};
  // The window starts at column 2, row 1. With width 60 the screen is 64 wide and the window
  // covers columns 2 to 61, which leaves two free columns on either side and a free row above and
  // below.
  window.write_to_screen(ctx, {2, 1, session.width, session.height}, "class:text-area");
  return screen;
}

// Prints text only; two frames that differ just in style look the same here, and the reported
// coordinates are then the only clue.
std::string shown(const tui::Screen& screen) {
  std::string out;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) out += screen.at(x, y).grapheme.view();
    out += "\n";
  }
  return out;
}

// The first cell that differs, as "x,y", or "" when the frames are the same.
std::string first_difference(const tui::Screen& a, const tui::Screen& b) {
  // Sizes are compared first because the loops below index both screens with the bounds of the
  // first.
  if (a.width() != b.width() || a.height() != b.height()) return "size";
  if (a.cursor != b.cursor) return "cursor";
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!(a.at(x, y) == b.at(x, y))) return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

class KeptRows : public ::testing::TestWithParam<Sequence> {
 protected:
  FindToolbarFields find_fields_;
};

TEST_P(KeptRows, FrameEqualsOneDrawnAfresh) {
  Session session;
  session.buffer->set_text(tui::Text(CODE), 0);
  // Declared after the session, so these are destroyed before it, and the access goes before the
  // screen it refers to.
  testing::OneBufferScreen screen(session.buffer);
  const ScopedScreenAccess access(screen);
  session.windows = {window_of(session, true), window_of(session, false)};
  // Gives the first window rows to keep before any step runs. Without it, the first step of each
  // sequence would be drawn with nothing to copy.
  frame_of(*session.windows[0], session);
  frame_of(*session.windows[1], session);
  std::size_t step = 0;
  for (const Step& act : GetParam().steps) {
    act(session);
    ++step;
    const tui::Screen got = frame_of(*session.windows[0], session);
    const tui::Screen expected = frame_of(*session.windows[1], session);
    // Stops at the first mismatch, so the number names the step that broke the frame, counted from
    // 1.
    ASSERT_EQ(first_difference(got, expected), "")
        << "after step " << step << "\n--- kept:\n" << shown(got) << "--- fresh:\n" << shown(expected);
  }
}

// The step keeps only a view, so pass a literal: the text must live until the test runs. It goes
// in at the cursor left by earlier steps.
Step type(std::u32string_view text) {
  return [text](Session& s) { s.buffer->insert_text(text); };
}
// The position is looked up when the step runs, in the text as edited by then.
Step go(std::size_t row, std::size_t column) {
  return [=](Session& s) { s.go(row, column); };
}
Step scroll(int lines) {
  return [lines](Session& s) { s.each_window([lines](tui::Window& w) { w.scroll_lines(lines); }); };
}
// Changes the living windows instead of building new ones, so rows kept from the other mode are
// still around when the next frame is drawn.
Step wrap(bool on) {
  return [on](Session& s) { s.each_window([on](tui::Window& w) { w.options().wrap_lines = on; }); };
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeptRows,
    ::testing::Values(
        Sequence{"TypingAndMovingAtTheTop",
                 {type(U"x"), type(U"y"), go(0, 9), go(1, 14), type(U"/*"), go(3, 2), type(U"*/"),
                  [](Session& s) { s.buffer->delete_before_cursor(2); }, [](Session& s) { s.buffer->newline(); },
                  [](Session& s) { s.buffer->undo(); }, go(2, 12), go(0, 0)}},
        Sequence{"SelectionFindAndStyles",
                 {go(1, 3), [](Session& s) { s.buffer->start_selection(); }, go(3, 4), go(0, 2),
                  [](Session& s) { s.buffer->exit_selection(); }, [](Session& s) { s.find("x"); }, go(3, 9),
                  [](Session& s) { s.find("int"); }, [](Session& s) { s.other_style = true; }, go(1, 0),
                  [](Session& s) { s.other_style = false; }, [](Session&) { globals.show_find_window = false; }}},
        Sequence{"ScrollingOverRepeatedLines",
                 {scroll(1), scroll(1), scroll(3), scroll(-2), go(8, 0), go(11, 0), go(16, 0),
                  [](Session& s) { s.each_window([](tui::Window& w) { w.set_vertical_scroll(4); }); }, go(4, 1),
                  [](Session& s) {
                    // Runs once per window over the shared buffer, but frames are drawn only after
                    // both runs, so both windows meet the same final cursor.
                    s.each_window([](tui::Window& w) {
                      w.set_vertical_scroll(w.vertical_scroll() + 3);
                      w.control()->move_cursor_vertically(3);
                    });
                  },
                  [](Session& s) { s.marked_line = 12; }, scroll(-1)}},
        Sequence{"SidewaysWrappedAndResized",
                 {go(12, 120), go(12, 150), type(U"\u6f22"), go(12, 0), wrap(true), go(12, 90), type(U"q"),
                  [](Session& s) { s.width = 30; }, [](Session& s) { s.height = 4; }, wrap(false),
                  [](Session& s) { s.width = 61; }, go(9, 14), [](Session& s) { s.height = 12; }}}));

}  // namespace
}  // namespace plok

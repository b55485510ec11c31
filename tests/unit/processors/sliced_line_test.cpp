// A long line is lexed and processed only in the pieces a window shows. Those pieces must hold
// exactly the characters and styles of the whole line's processing, and a window must draw the
// same screen either way.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "drawn_line.h"
#include "globals.h"
#include "lexers/highlight_lexer.h"
#include "processors/processor_chain.h"
#include "syntax/registry.h"
#include "test_deadline.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"
#include "unit/tui/layout/render_helper.h"

namespace plok {
namespace {

using testing::drawn;
using testing::DrawnLine;

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct SliceCase {
  std::string name;
  std::string text;
  std::size_t cursor;                   // index in the text
  std::optional<std::size_t> anchor{};  // selection from here
  std::string find{};                   // shown find toolbar's text
};

void PrintTo(const SliceCase& c, std::ostream* out) { *out << c.name; }

std::size_t at(const std::string& text, std::string_view what) { return tui::to_u32(text.substr(0, text.find(what))).size(); }

std::vector<SliceCase> cases() {
  const std::string blanks = "int a;" + std::string(300, ' ') + "b = 1;  c" + std::string(150, ' ') + "\n" +
                             std::string(400, ' ') + "x  y\n" + std::string(300, ' ') + "\nz";
  const std::string tabs = repeat("\tab\t\tc d\t", 60) + "\n" + repeat("日\t本 \t", 50);
  const std::string brackets = "f(" + repeat("x+(y)", 700) + ")";
  const std::string comment = "int a; /* " + repeat("todo word ", 900) + "*/ int b; // todo end";
  const std::string wide = repeat("日本語 ab\u0301x\x01 ", 400);
  const std::string words = repeat("foo foobar xfoo foo_ (foo) ", 200);
  const std::string finds = repeat("abab aab aaaa ", 300);
  return {
      {"LongRunsOfBlanks", blanks, at(blanks, "b =")},
      {"BlankLineWithCursorAtItsEnd", blanks, blanks.size() - 2},
      {"TabsAtSliceBorders", tabs, 5},
      {"TabsAfterWideCharacters", tabs, tui::to_u32(tabs).size() - 3},
      {"BracketPairAcrossTheBorder", brackets, 1},
      {"ClosingBracketAtTheEnd", brackets, tui::to_u32(brackets).size() - 1},
      {"CommentOpenedBeforeTheSlice", comment, comment.size() / 2},
      {"WideAndControlCharacters", wide, 700},
      {"WordUnderCursor", words, 1},
      {"FindMatches", finds, 2, std::nullopt, "ab"},
      {"OverlappingFindText", finds, 30, std::nullopt, "aa"},
      {"SelectionPastTheLineEnd", blanks, blanks.find('\n') + 3, std::size_t{100}},
  };
}

class SlicedLines : public ::testing::TestWithParam<SliceCase> {
 protected:
  void SetUp() override {
    const SliceCase& c = GetParam();
    buffer_ = std::make_shared<tui::Buffer>(tui::Text(c.text));
    screen_ = std::make_unique<testing::OneBufferScreen>(buffer_);
    access_ = std::make_unique<ScopedScreenAccess>(*screen_);
    if (c.anchor) buffer_->set_selection(tui::Selection{*c.anchor, tui::SelectionType::Characters});
    buffer_->set_cursor_position(c.cursor);
    if (!c.find.empty()) {
      globals.show_find_window = true;
      globals.find_toolbar_text_field = std::make_shared<tui::TextArea>(tui::TextAreaOptions{.multiline = false});
      globals.find_toolbar_text_field->buffer().set_text(tui::Text(c.find));
    }
    whole_ = control(std::numeric_limits<std::size_t>::max());
    sliced_ = control(0);
  }
  void TearDown() override {
    globals.show_find_window = false;
    globals.find_toolbar_text_field.reset();
  }

  std::shared_ptr<tui::BufferControl> control(std::size_t long_line) const {
    tui::BufferControlOptions options;
    options.processors = main_text_area_processors();
    options.lexer = std::make_shared<const HighlightLexer>(syntax::Registry::instance().by_id("c"));
    options.long_line = long_line;
    return std::make_shared<tui::BufferControl>(buffer_, std::move(options));
  }

  // Pieces of every line, of a few sizes and starting all along it, against the whole line.
  void expect_pieces_match() {
    whole_->create_content(40, 10);
    sliced_->create_content(40, 10);
    for (std::size_t row = 0; row < buffer_->text().line_count(); ++row) {
      const DrawnLine all = drawn(whole_->processed_line(row).fragments);
      const std::size_t n = all.text.size();
      for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{130}, n}) {
        for (std::size_t from = 0; from < n; from += size == n ? n : 37) {
          const std::size_t to = std::min(n, from + size);
          const DrawnLine got = drawn(sliced_->line_piece(row, from, to));
          ASSERT_EQ(tui::to_utf8(got.text), tui::to_utf8(all.text.substr(from, to - from)))
              << "row " << row << " [" << from << ", " << to << ")";
          const std::vector<std::string> styles(all.styles.begin() + static_cast<std::ptrdiff_t>(from),
                                                all.styles.begin() + static_cast<std::ptrdiff_t>(to));
          ASSERT_EQ(got.styles, styles) << "row " << row << " [" << from << ", " << to << ")";
        }
      }
    }
  }

  // Both controls in windows of the same size draw the same cells. The windows are kept from call
  // to call, as the editor keeps its window, so what they keep of a long line must follow the
  // edits.
  void expect_same_screen(bool wrap) {
    for (const int width : {40, 17}) {
      tui::WindowOptions options;
      options.wrap_lines = wrap;
      auto& [kept_whole, kept_sliced] = windows_[{wrap, width}];
      if (!kept_whole) kept_whole = std::make_shared<tui::Window>(whole_, options);
      if (!kept_sliced) kept_sliced = std::make_shared<tui::Window>(sliced_, options);
      tui::Window& whole = *kept_whole;
      tui::Window& sliced = *kept_sliced;
      tui::test::Frame a(width, 9);
      tui::test::Frame b(width, 9);
      a.draw(whole, &whole);
      b.draw(sliced, &sliced);
      for (int y = 0; y < 9; ++y) {
        ASSERT_EQ(b.row(y), a.row(y)) << "row " << y << ", width " << width;
        for (int x = 0; x < width; ++x) ASSERT_EQ(b.style(x, y), a.style(x, y)) << x << "," << y;
      }
      EXPECT_EQ(b.screen.cursor, a.screen.cursor);
    }
  }

  std::shared_ptr<tui::Buffer> buffer_;
  std::unique_ptr<testing::OneBufferScreen> screen_;
  std::unique_ptr<ScopedScreenAccess> access_;
  std::shared_ptr<tui::BufferControl> whole_;
  std::shared_ptr<tui::BufferControl> sliced_;
  std::map<std::pair<bool, int>, std::pair<std::shared_ptr<tui::Window>, std::shared_ptr<tui::Window>>> windows_;
};

TEST_P(SlicedLines, PiecesHoldTheWholeLinesCharactersAndStyles) {
  expect_pieces_match();
  EXPECT_GT(sliced_->lexer_cache().lexed_piece_characters(), 0U);
  EXPECT_EQ(whole_->lexer_cache().lexed_piece_characters(), 0U);
}

TEST_P(SlicedLines, StayExactAfterAnEditInTheLine) {
  expect_pieces_match();
  buffer_->insert_text(U"/*");
  expect_pieces_match();
  buffer_->set_cursor_position(buffer_->text().size() / 3);
  buffer_->insert_text(U"\t*/ ");
  expect_pieces_match();
}

TEST_P(SlicedLines, WindowsDrawTheSameScreen) {
  expect_same_screen(true);
  expect_same_screen(false);
  // The long lines follow the edit instead of being read again.
  buffer_->insert_text(U"x\ty");
  expect_same_screen(true);
  expect_same_screen(false);
  // An edit far before the cursor, a wide character in a run of narrow ones, and a deletion.
  const tui::Index cursor = buffer_->cursor_position();
  buffer_->set_cursor_position(cursor / 4);
  buffer_->insert_text(U"日");
  buffer_->set_cursor_position(cursor);
  expect_same_screen(true);
  buffer_->set_cursor_position(cursor / 2);
  buffer_->delete_before_cursor(3);
  buffer_->set_cursor_position(cursor);
  expect_same_screen(true);
  expect_same_screen(false);
}

INSTANTIATE_TEST_SUITE_P(Lines, SlicedLines, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// The end of a line far longer than a frame lexes: the first frames show a guess while a pass on
// another thread finds the states, and no frame lexes the whole line; then the colours are those
// of lexing the whole line.
TEST(SlicedLongLine, AFarPieceEndsExactAndNoFrameLexesTheWholeLine) {
  const std::string text = "int a; /* " + std::string(1200000, 'x') + " */ int b;";
  auto buffer = std::make_shared<tui::Buffer>(tui::Text(text));
  testing::OneBufferScreen screen(buffer);
  ScopedScreenAccess access(screen);
  const auto make = [&](std::size_t long_line) {
    tui::BufferControlOptions options;
    options.processors = main_text_area_processors();
    options.lexer = std::make_shared<const HighlightLexer>(syntax::Registry::instance().by_id("c"));
    options.long_line = long_line;
    return std::make_shared<tui::BufferControl>(buffer, std::move(options));
  };
  auto whole = make(std::numeric_limits<std::size_t>::max());
  auto sliced = make(0);
  whole->create_content(40, 10);
  const DrawnLine all = drawn(whole->processed_line(0).fragments);
  const std::size_t to = all.text.size() - 20;
  const std::size_t from = to - 200;
  const std::vector<std::string> expected(all.styles.begin() + static_cast<std::ptrdiff_t>(from),
                                          all.styles.begin() + static_cast<std::ptrdiff_t>(to));
  std::size_t lexed = 0;
  int frames = 0;
  const bool exact = test_support::eventually([&] {
    sliced->create_content(40, 10);
    const DrawnLine got = drawn(sliced->line_piece(0, from, to));
    const std::size_t now = sliced->lexer_cache().lexed_piece_characters();
    EXPECT_LT(now - lexed, text.size() / 3) << "frame " << frames;
    lexed = now;
    EXPECT_EQ(tui::to_utf8(got.text), tui::to_utf8(all.text.substr(from, to - from)));
    ++frames;
    return got.styles == expected;
  });
  EXPECT_TRUE(exact);
  EXPECT_GT(frames, 1);  // the first frame could not have known the comment
  EXPECT_GT(sliced->lexer_cache().guessed_results(), 0U);
}

}  // namespace
}  // namespace plok

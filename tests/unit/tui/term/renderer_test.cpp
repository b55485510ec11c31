#include "tui/term/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/utf8.h"
#include "tui/text/disputed_width.h"

namespace tui {
namespace {

using base::decode_utf8;
using base::Utf8Step;

// A small terminal that understands exactly what a frame may contain, and fails on anything else
// (unknown escapes, writing past the right edge, output outside synchronized updates, writing
// after a cluster of disputed width without placing the cursor first).
class FakeTerminal {
 public:
  FakeTerminal(int width, int height) : screen_(width, height) {}

  void run(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size()) << "unterminated escape";
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      const Utf8Step step = decode_utf8(std::string_view(bytes).substr(i));
      ASSERT_EQ(step.kind, Utf8Step::Kind::Ok) << "bad UTF-8 at " << i;
      ASSERT_GE(step.code, 0x20u) << "control character written";
      print(step.code, bytes.substr(i, step.length));
      i += step.length;
    }
  }

  const Screen& screen() const { return screen_; }
  bool cursor_visible() const { return cursor_visible_; }
  Point cursor() const { return cursor_; }
  bool in_sync() const { return in_sync_; }

 private:
  void control(const std::string& params, char final) {
    ASSERT_TRUE(in_sync_ || params == "?2026") << "output outside a synchronized update";
    if (final == 'H') {
      const auto semicolon = params.find(';');
      ASSERT_NE(semicolon, std::string::npos);
      last_printed_.reset();
      cursor_known_ = true;
      cursor_ = {std::stoi(params.substr(semicolon + 1)) - 1, std::stoi(params.substr(0, semicolon)) - 1};
      ASSERT_TRUE(cursor_.x >= 0 && cursor_.x < screen_.width() && cursor_.y >= 0 && cursor_.y < screen_.height());
    } else if (final == 'J') {
      ASSERT_EQ(params, "2");
      screen_ = Screen(screen_.width(), screen_.height());
      screen_.fill(0, 0, screen_.width(), screen_.height(), style_);
    } else if (final == 'X') {
      ASSERT_TRUE(params == "1" || params == "2") << "erases " << params;
      screen_.fill(cursor_.x, cursor_.y, std::stoi(params), 1, style_);
    } else if (final == 'm') {
      apply_sgr(params);
    } else if (final == 'h' || final == 'l') {
      if (params == "?25") cursor_visible_ = final == 'h';
      else if (params == "?2026") in_sync_ = final == 'h';
      else FAIL() << "unexpected mode " << params;
    } else {
      FAIL() << "unexpected escape " << params << final;
    }
  }

  void apply_sgr(const std::string& params) {
    std::vector<int> n;
    std::size_t start = 0;
    while (start <= params.size()) {
      const auto end = std::min(params.find(';', start), params.size());
      n.push_back(end > start ? std::stoi(params.substr(start, end - start)) : 0);
      start = end + 1;
    }
    for (std::size_t i = 0; i < n.size(); ++i) {
      switch (n[i]) {
        case 0: style_ = {}; break;
        case 1: style_.bold = true; break;
        case 3: style_.italic = true; break;
        case 4: style_.underline = true; break;
        case 5: style_.blink = true; break;
        case 7: style_.reverse = true; break;
        case 8: style_.hidden = true; break;
        case 9: style_.strike = true; break;
        case 38: case 48:
          ASSERT_LT(i + 2, n.size());
          ASSERT_EQ(n[i + 1], 5);
          (n[i] == 38 ? style_.fg : style_.bg) = static_cast<std::int16_t>(n[i + 2]);
          i += 2;
          break;
        default: FAIL() << "unexpected SGR " << n[i];
      }
    }
  }

  void print(char32_t c, const std::string& utf8) {
    const int w = char_width(c);
    if (w == 0) {
      ASSERT_TRUE(last_printed_) << "combining mark without a character";
      Grapheme& cluster = screen_.at(last_printed_->x, last_printed_->y).grapheme;
      cluster += utf8;
      cursor_known_ = !has_disputed_width(cluster);
      return;
    }
    ASSERT_TRUE(cursor_known_) << "writes at " << cursor_.x << "," << cursor_.y << " after a disputed cluster";
    ASSERT_LE(cursor_.x + w, screen_.width()) << "relies on line wrapping";
    // As terminals do: writing over either half of a wide character erases all of it.
    screen_.put(cursor_.x, cursor_.y, std::u32string(1, c), style_);
    last_printed_ = cursor_;
    cursor_known_ = !has_disputed_width(utf8);
    cursor_.x += w;
    if (cursor_.x == screen_.width()) cursor_.x = screen_.width() - 1;  // pending wrap: stays put
  }

  Screen screen_;
  CellStyle style_;
  Point cursor_;
  std::optional<Point> last_printed_;
  bool cursor_known_ = true;  // false after a cluster the terminal may count differently
  bool cursor_visible_ = true;
  bool in_sync_ = false;
};

void expect_shows(const FakeTerminal& term, const Screen& frame) {
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      ASSERT_EQ(term.screen().at(x, y), frame.at(x, y)) << "cell " << x << "," << y;
    }
  }
  ASSERT_EQ(term.cursor_visible(), frame.cursor.has_value());
  if (frame.cursor) {
    EXPECT_EQ(term.cursor(), *frame.cursor);
  }
  EXPECT_FALSE(term.in_sync());
}

Screen random_frame(std::mt19937& rng, int width, int height) {
  static const std::u32string alphabet = U"ab c中文\u0301é😀─\u09BE\u1161\u200D";
  Screen frame(width, height);
  for (int i = 0; i < 12; ++i) {
    std::u32string text;
    const int length = static_cast<int>(rng() % 6);
    for (int k = 0; k < length; ++k) text += alphabet[rng() % alphabet.size()];
    CellStyle style;
    if (rng() % 2) style.fg = static_cast<std::int16_t>(rng() % 256);
    if (rng() % 3 == 0) style.bg = static_cast<std::int16_t>(rng() % 256);
    style.bold = rng() % 4 == 0;
    style.reverse = rng() % 6 == 0;
    style.strike = rng() % 8 == 0;
    frame.put(static_cast<int>(rng() % width), static_cast<int>(rng() % height), text, style);
  }
  if (rng() % 3) frame.cursor = Point{static_cast<int>(rng() % width), static_cast<int>(rng() % height)};
  return frame;
}

TEST(Renderer, SequencesOfFramesAreShownExactly) {
  std::mt19937 rng(7);
  Renderer renderer;
  FakeTerminal term(9, 4);
  Screen frame(9, 4);
  for (int round = 0; round < 400; ++round) {
    // Mostly small edits of the previous frame, sometimes a fresh one.
    Screen next = rng() % 5 == 0 ? random_frame(rng, 9, 4) : frame;
    if (rng() % 2) {
      const Screen change = random_frame(rng, 9, 4);
      const int y = static_cast<int>(rng() % 4);
      for (int x = 0; x < 9; ++x) {
        if (change.at(x, y).width != 0) next.put(x, y, U" ", {});
      }
      next.put(static_cast<int>(rng() % 9), y, U"中x\u0301 ", change.at(0, 0).style);
      next.cursor = change.cursor;
    }
    term.run(renderer.render(next));
    expect_shows(term, next);
    if (HasFailure()) FAIL() << "round " << round;
    frame = next;
  }
}

TEST(Renderer, WritesOnlyWhatChanged) {
  Renderer renderer;
  Screen frame(10, 3);
  frame.put(0, 0, U"hello", {});
  const std::string first = renderer.render(frame);
  EXPECT_TRUE(first.starts_with("\x1b[?2026h"));
  EXPECT_TRUE(first.ends_with("\x1b[?2026l"));
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(renderer.render(frame), "");

  frame.put(1, 0, U"u", {});
  EXPECT_EQ(renderer.render(frame), "\x1b[?2026h\x1b[1;2Hu\x1b[?2026l");

  // One style escape for a run of equal style, and back to the default at the end.
  const CellStyle red{.fg = 196, .bold = true};
  frame.put(2, 1, U"abc", red);
  EXPECT_EQ(renderer.render(frame), "\x1b[?2026h\x1b[2;3H\x1b[0;1;38;5;196mabc\x1b[0m\x1b[?2026l");

  frame.cursor = Point{4, 2};
  EXPECT_EQ(renderer.render(frame), "\x1b[?2026h\x1b[3;5H\x1b[?25h\x1b[?2026l");
  frame.cursor.reset();
  EXPECT_EQ(renderer.render(frame), "\x1b[?2026h\x1b[?25l\x1b[?2026l");
}

// Frames are drawn into the grid of the frame before last: it must come back blank and whole.
TEST(Renderer, ABlankScreenIsBlankWhateverItsMemoryHeld) {
  Renderer renderer;
  for (const char32_t* text : {U"abc", U"中x"}) {
    Screen frame(5, 2);
    frame.put(0, 1, text, CellStyle{.fg = 9, .bold = true});
    frame.cursor = Point{1, 1};
    renderer.render(std::move(frame));
  }
  const auto expect_blank = [](const Screen& s, int width, int height) {
    ASSERT_EQ(s.width(), width);
    ASSERT_EQ(s.height(), height);
    EXPECT_FALSE(s.cursor);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) EXPECT_EQ(s.at(x, y), Cell{}) << x << "," << y;
    }
  };
  expect_blank(renderer.blank_screen(5, 2), 5, 2);
  expect_blank(renderer.blank_screen(5, 2), 5, 2);  // asked twice without a frame between
  expect_blank(renderer.blank_screen(7, 3), 7, 3);
}

TEST(Renderer, EveryAttributeHasItsEscape) {
  const CellStyle all{.fg = 7, .bg = 235, .bold = true, .italic = true, .underline = true,
                      .blink = true, .reverse = true, .hidden = true, .strike = true};
  EXPECT_EQ(sgr(all), "\x1b[0;1;3;4;5;7;8;9;38;5;7;48;5;235m");
  EXPECT_EQ(sgr({}), "\x1b[0m");
}

TEST(Renderer, InvalidateOrResizeRedrawsEverything) {
  Renderer renderer;
  Screen frame(6, 2);
  frame.put(0, 1, U"中ab", CellStyle{.bg = 17});
  frame.cursor = Point{3, 1};
  FakeTerminal term(6, 2);
  term.run(renderer.render(frame));

  // What the terminal shows is lost (e.g. another program wrote to it).
  FakeTerminal fresh(6, 2);
  fresh.run("\x1b[?2026h\x1b[1;1Hgarbage\x1b[?2026l");
  renderer.invalidate();
  fresh.run(renderer.render(frame));
  expect_shows(fresh, frame);

  Screen bigger(8, 3);
  bigger.put(5, 2, U"xyz", {});
  FakeTerminal resized(8, 3);
  resized.run(renderer.render(bigger));
  expect_shows(resized, bigger);
}

// Terminals may advance past these clusters by more or fewer cells than the frame counts: what
// follows one is placed explicitly, and its cells are erased before it is written.
TEST(Renderer, PlacesTheCursorAfterEveryClusterOfDisputedWidth) {
  struct Case {
    std::u32string text;     // starts with the disputed cluster
    std::string cluster;     // its bytes
    int cells;               // its cells in the frame
  };
  const Case cases[] = {
      {U"\u0995\u09BE", "\u0995\u09BE", 1},                                    // Bengali
      {U"\u1161", "\u1161", 1},                                                // Hangul jamo
      {U"\U0001F468\u200D\U0001F469", "\U0001F468\u200D", 2},                   // family
      {U"\U0001F1E9\U0001F1EA", "\U0001F1E9", 1},                               // flag
  };
  for (const Case& c : cases) {
    Renderer renderer;
    Screen frame(12, 2);
    frame.put(0, 1, U"a" + c.text + U"bc", {});
    const std::string out = renderer.render(frame);
    const std::size_t at = out.find(c.cluster);
    ASSERT_NE(at, std::string::npos) << c.cluster;
    const std::string erase = "\x1b[" + std::to_string(c.cells) + "X";
    EXPECT_EQ(out.substr(at - erase.size(), erase.size()), erase) << c.cluster;
    EXPECT_EQ(out.substr(at + c.cluster.size(), 4), "\x1b[2;") << c.cluster << " is followed by "
                                                                << out.substr(at + c.cluster.size());
    FakeTerminal term(12, 2);
    term.run(out);
    expect_shows(term, frame);
  }
}

TEST(Renderer, RewritesARowWholeWhileItHoldsOrHeldADisputedCluster) {
  Renderer renderer;
  Screen frame(8, 2);
  frame.put(0, 0, U"ab\u0995\u09BEcd", {});
  frame.put(0, 1, U"plain", {});
  renderer.render(frame);

  // One changed cell on each row: the plain row gets that cell, the other row all of itself
  // (a terminal that drew the cluster wider or narrower may have shifted or kept any of it).
  frame.put(4, 0, U"X", {});
  frame.put(4, 1, U"X", {});
  EXPECT_EQ(renderer.render(frame), "\x1b[?2026h\x1b[1;1Hab\x1b[1X\u0995\u09BE\x1b[1;4HcX   \x1b[2;5HX\x1b[?2026l");

  // The cluster replaced: the terminal may still show the row shifted, so all of it is written.
  frame.put(2, 0, U"k", {});
  EXPECT_EQ(renderer.render(frame), "\x1b[?2026h\x1b[1;1HabkcX   \x1b[?2026l");
  EXPECT_EQ(renderer.render(frame), "");
}

TEST(Renderer, ControlCharactersNeverReachTheTerminal) {
  Renderer renderer;
  Screen frame(4, 1);
  frame.put(0, 0, U"a\x1b\tb", {});
  FakeTerminal term(4, 1);
  term.run(renderer.render(frame));
  EXPECT_EQ(term.screen().at(1, 0).grapheme, "\xEF\xBF\xBD");
  EXPECT_EQ(term.screen().at(3, 0).grapheme, "b");
}

}  // namespace
}  // namespace tui

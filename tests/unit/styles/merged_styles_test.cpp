/*
 * Resolves style strings against the main screen's style and the print style and compares the
 * looks with tables of expected ones. Both sides meet as palette indexes: resolve yields them for
 * the style, and colour turns the expected hex value into one. A separate test checks how token
 * types become the class names used in those tables.
 */
#include "styles/merged_styles.h"

#include <gtest/gtest.h>

#include "styles/token_style.h"
#include "tui/term/palette.h"

namespace plok {
namespace {

// Two hex values with the same nearest palette entry compare equal. The parsed value is
// dereferenced unchecked, so pass only valid hex.
std::int16_t colour(const char* hex) {
  const auto rgb = tui::parse_hex_color(hex);
  return static_cast<std::int16_t>(tui::nearest_palette_index((*rgb)[0], (*rgb)[1], (*rgb)[2]));
}

TEST(TokenStyle, ClassIsPrefixAndLowerCasePath) {
  EXPECT_EQ(token_style_class(syntax::TokenType::CommentPreproc), "token.comment.preproc");
  EXPECT_EQ(token_style_class(syntax::TokenType::LiteralStringDoc), "token.literal.string.doc");
  EXPECT_EQ(token_style_class(syntax::TokenType::Token), "token");
}

struct Look {
  const char* style_string;
  const char* fg;  // nullptr: left to the terminal
  const char* bg;
  bool bold = false;
  bool italic = false;
};

void expect_looks(const tui::MergedStyle& style, const std::vector<Look>& looks) {
  for (const Look& look : looks) {
    const tui::CellStyle cell = style.resolve(look.style_string);
    // A null colour is expected as -1. A mismatch does not end the loop, and the message names the
    // style string.
    EXPECT_EQ(cell.fg, look.fg ? colour(look.fg) : -1) << look.style_string;
    EXPECT_EQ(cell.bg, look.bg ? colour(look.bg) : -1) << look.style_string;
    EXPECT_EQ(cell.bold, look.bold) << look.style_string;
    EXPECT_EQ(cell.italic, look.italic) << look.style_string;
  }
}

// A deeper path inherits unless it has its own entry: token.comment.single shows the #999 of
// token.comment, token.comment.preproc its own #ca2.
TEST(MergedStyles, MainScreenLayersProgramTablesOverMonokai) {
  expect_looks(get_main_screen_style(), {
      {"", "#ccc", "#333"},
      {"class:token.comment", "#999", "#333"},
      {"class:token.comment.single", "#999", "#333"},
      {"class:token.comment.preproc", "#ca2", "#333"},
      {"class:token.keyword", "#66d9ef", "#333"},
      {"class:token.keyword.type", "#f5e", "#333"},
      {"class:token.name.label", "#f8f8f2", "#333"},
      {"class:token.generic.emph", "#f8f8f2", "#333", false, true},
      {"class:token.literal.string.doc", "#e6db74", "#333"},
      {"class:token.error", "#fff", "#333"},
      {"class:line-number", "#ccc", "#444"},
      {"class:current-line-number", "#444", "#888"},
      {"class:matching-bracket.cursor", "#fd0", "#333", true},
      {"class:matching-bracket.other", "#fd0", "#333", true},
      {"class:token.punctuation class:search.current", "#222", "#f92"},
      {"class:token.keyword class:trailing-whitespace", "#777", "#333"},
      {"class:statusbar class:read-only-indicator", "#ccc", "#444", true},
      {"class:menu class:menu-bar.selected-item", "#fff", "#333"},
      {"class:todo-comment", "#444", "#EE0"},
  });
}

// With no base colours here, plain text stays at -1; token.error is the one row that brings a
// background.
TEST(MergedStyles, PrintModeKnowsOnlyTokenColours) {
  expect_looks(get_print_style(), {
      {"", nullptr, nullptr},
      {"class:statusbar", nullptr, nullptr},
      {"class:line-number", nullptr, nullptr},
      {"class:token.comment", "#999", nullptr},
      {"class:token.comment.preproc", "#ca2", nullptr},
      {"class:token.text", "#f8f8f2", nullptr},
      {"class:token.error", "#fff", "#333"},
      {"class:token.generic.prompt", "#f92672", nullptr, true},
  });
}

}  // namespace
}  // namespace plok

// Lexer re-selection on the refresh thread: a new lexer only when the kind changes.
#include <gtest/gtest.h>

#include "background_update/tasks/update_lexer.h"
#include "globals.h"
#include "lexers/lexer_kind.h"
#include "tui/widgets/text_area.h"
#include "util/language/lexer_selection.h"

namespace plok {
namespace {

class UpdateLexer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name has no extension to go by, so the kind starts empty and the content must decide it.
    globals.file_path = "new-script";
    tui::TextAreaOptions options;
    options.lexer = guess_lexer_wrapper(globals.file_path, tui::Text());
    globals.text_field = std::make_shared<tui::TextArea>(std::move(options));
  }
  void TearDown() override {
    globals.text_field.reset();
    globals.file_path.clear();
  }
  void type(std::string_view text) { globals.text_field->buffer().insert_text(tui::to_u32(text)); }
  const tui::LineLexerPtr& lexer() const { return globals.text_field->lexer(); }
};

TEST_F(UpdateLexer, FollowsTheContentAndKeepsTheLexerWhileTheKindStays) {
  ASSERT_EQ(lexer_kind(lexer()), "");
  update_lexer::run();
  EXPECT_EQ(lexer_kind(lexer()), "") << "nothing to guess from yet";

  type("#!/bin/sh\n");
  update_lexer::run();
  // A copy of the pointer. lexer() returns a reference to the field's own pointer, which would
  // equal itself even after a new lexer had been installed.
  const tui::LineLexerPtr guessed = lexer();
  EXPECT_EQ(lexer_kind(guessed), "sh");

  type("echo hello\n");
  update_lexer::run();
  EXPECT_EQ(lexer(), guessed) << "same kind: the installed lexer stays";
}

TEST(UpdateLexerWithoutScreen, DoesNothing) {
  // Holds because fixtures that install a text field release it again in TearDown; one left behind
  // would make this test meaningless.
  ASSERT_FALSE(globals.text_field);
  update_lexer::run();
}

}  // namespace
}  // namespace plok

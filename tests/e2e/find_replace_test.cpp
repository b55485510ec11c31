// Find and replace as a user sees it: the matches painted while typing a search, stepping with
// wrap-around, Esc leaving the match selected, replace-all with its undo, and the animation that
// replacing a text by itself plays.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "key_codes.h"
#include "pty_session.h"
#include "sandbox.h"

namespace e2e {
namespace {

using namespace key_codes;

constexpr TermSize SIZE{24, 80};
// Nearest palette entries of the match colours: #ff2 -> 226, #f92 -> 208.
const Color MATCH_BACKGROUND = Color::indexed(226);
const Color CURRENT_MATCH_BACKGROUND = Color::indexed(208);

constexpr const char* TITLE = "!!! Error: Mind = Blown !!!";

class FindAndReplace : public ::testing::Test {
 protected:
  void open(const std::string& content) {
    sandbox_.write_file("notes.txt", content);
    session_.emplace(sandbox_.plok({"notes.txt"}), SIZE);
    ASSERT_TRUE(session_->wait_for_text(content.substr(0, content.find('\n')))) << session_->report();
  }

  // Which of the line's occurrences of `word` are painted as matches and which as the current one,
  // as a text of "-" (not painted), "m" (match) and "C" (current), one letter per occurrence.
  std::string marks(const std::string& line, const std::string& word) const {
    const VirtualScreen& s = session_->screen();
    const auto row = s.row_containing(line);
    if (!row) return "no line";
    const int start = *s.column_of(*row, line);
    std::string out;
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + word.size())) {
      const Color bg = s.cell_at(*row, start + static_cast<int>(at)).bg;
      out += bg == CURRENT_MATCH_BACKGROUND ? 'C' : bg == MATCH_BACKGROUND ? 'm' : '-';
    }
    return out;
  }
  ::testing::AssertionResult shows_marks(const std::string& line, const std::string& word, const std::string& expected) {
    if (session_->wait_for([&](const VirtualScreen&) { return marks(line, word) == expected; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "marks " << marks(line, word) << ", expected " << expected << "\n"
                                         << session_->report();
  }
  bool shows(const std::string& text) { return session_->wait_for_text(text); }
  bool hides(const std::string& text) {
    return session_->wait_for([&](const VirtualScreen& s) { return !s.row_containing(text); });
  }

  Sandbox sandbox_;
  std::optional<PtySession> session_;
};

TEST_F(FindAndReplace, StepsThroughTheMatchesWithWrapAroundAndEscSelectsTheCurrentOne) {
  ASSERT_NO_FATAL_FAILURE(open("ab x ab x ab\n"));
  session_->type(FIND);
  ASSERT_TRUE(shows("Find:")) << session_->report();
  session_->type("ab");
  EXPECT_TRUE(shows_marks("ab x ab x ab", "ab", "Cmm"));
  EXPECT_TRUE(shows("(match 1 of 3)     1:1")) << "the count in the bottom row";
  session_->type(F3);
  EXPECT_TRUE(shows_marks("ab x ab x ab", "ab", "mCm"));
  EXPECT_TRUE(shows("(match 2 of 3)     1:6")) << session_->report();
  session_->type(F3);
  EXPECT_TRUE(shows_marks("ab x ab x ab", "ab", "mmC"));
  session_->type(F3);
  EXPECT_TRUE(shows_marks("ab x ab x ab", "ab", "Cmm"));  // wrapped to the first
  session_->type(F2);
  EXPECT_TRUE(shows_marks("ab x ab x ab", "ab", "mmC"));  // and back to the last

  session_->type(ESCAPE);
  ASSERT_TRUE(hides("Find:")) << session_->report();
  EXPECT_TRUE(shows_marks("ab x ab x ab", "ab", "---"));
  session_->type("Z");  // replaces the selected match
  EXPECT_TRUE(shows("ab x ab x Z")) << session_->report();
}

TEST_F(FindAndReplace, ReplaceAllIsUndoneInOneStep) {
  ASSERT_NO_FATAL_FAILURE(open("cat Cat CAT\n"));
  session_->type(REPLACE);
  ASSERT_TRUE(shows("Replace:")) << session_->report();
  session_->type("dog");
  session_->type(SHIFT_TAB);
  session_->type("cat");
  session_->type(F5);
  ASSERT_TRUE(shows("dog dog dog")) << session_->report();
  session_->type(ESCAPE);
  ASSERT_TRUE(hides("Replace:")) << session_->report();
  session_->type(UNDO);
  EXPECT_TRUE(shows("cat Cat CAT")) << session_->report();
}

TEST_F(FindAndReplace, ReplacingATextByItselfWithMatchCasePlaysTheAnimationUntilClosed) {
  ASSERT_NO_FATAL_FAILURE(open("same text\n"));
  session_->type(REPLACE);
  ASSERT_TRUE(shows("Replace:")) << session_->report();
  session_->type("same");
  session_->type(SHIFT_TAB);
  session_->type("same");
  // Find field -> replace field -> Up -> Down -> Match Case, ticked with Enter.
  session_->type(std::string(TAB) + TAB + TAB + TAB + ENTER);
  ASSERT_TRUE(shows("[*] Match Case")) << session_->report();
  session_->type(F4);
  ASSERT_TRUE(shows(TITLE)) << session_->report();
  EXPECT_TRUE(shows("( 8  )")) << "the countdown goes on\n" << session_->report();
  session_->type(ENTER);  // "Close" has the focus
  ASSERT_TRUE(hides(TITLE)) << session_->report();
  EXPECT_TRUE(shows("same text")) << session_->report();
  EXPECT_FALSE(session_->screen().row_containing("( 7  )"));
}

}  // namespace
}  // namespace e2e

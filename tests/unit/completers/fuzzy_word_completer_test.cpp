// The completion mode: switched on by an explicit request, refreshed by typed word characters,
// switched off by the first typed character that cannot be part of a word.
#include "completers/fuzzy_word_completer.h"

#include <gtest/gtest.h>

#include "../handlers/editing_case.h"
#include "globals.h"

namespace plok {
namespace {

using testing::FakeScreen;

constexpr tui::CompleteEvent EXPLICIT{.text_inserted = false, .completion_requested = true};
constexpr tui::CompleteEvent TYPED{.text_inserted = true, .completion_requested = false};

class Completer : public ::testing::Test {
 protected:
  void SetUp() override { globals.completion_active = false; }
  void TearDown() override { globals.completion_active = false; }

  // The entries for the screen's main text as "word@start".
  std::vector<std::string> ask(const tui::CompleteEvent& event) {
    std::vector<std::string> out;
    for (const auto& c : completer.get_completions(screen.main.document(), event)) {
      out.push_back(tui::to_utf8(c.text) + "@" + std::to_string(c.start_position));
    }
    return out;
  }

  FakeScreen screen{"fox foobar info fo|"};
  FuzzyWordCompleter completer;
};

TEST_F(Completer, TypingOffersNothingUntilAnExplicitRequest) {
  EXPECT_TRUE(ask(TYPED).empty());
  EXPECT_FALSE(globals.completion_active);
}

TEST_F(Completer, ExplicitRequestSwitchesTheModeOnAndReplacesThePrefix) {
  EXPECT_EQ(ask(EXPLICIT), (std::vector<std::string>{"foobar@-2", "fox@-2", "info@-2"}));
  EXPECT_TRUE(globals.completion_active);
  // Typed word characters refine the list while the mode is on.
  FakeScreen::load(screen.main, "fox foobar info foo|");
  EXPECT_EQ(ask(TYPED), (std::vector<std::string>{"foobar@-3"}));
  EXPECT_TRUE(globals.completion_active);
}

TEST_F(Completer, ExplicitRequestAfterABlankOffersEveryWord) {
  FakeScreen::load(screen.main, "fox foobar |");
  EXPECT_EQ(ask(EXPLICIT), (std::vector<std::string>{"foobar@0", "fox@0"}));
  EXPECT_TRUE(globals.completion_active);
}

TEST_F(Completer, ATypedNonWordCharacterEndsTheMode) {
  ask(EXPLICIT);
  FakeScreen::load(screen.main, "fox foobar info fo.|");
  EXPECT_TRUE(ask(TYPED).empty());
  EXPECT_FALSE(globals.completion_active);
  FakeScreen::load(screen.main, "fox foobar info fo.f|");
  EXPECT_TRUE(ask(TYPED).empty()) << "no popup without a new request";
}

}  // namespace
}  // namespace plok

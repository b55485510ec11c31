/*
 * Checks that merge_with_defaults shows selected text reversed over a program's catch-all rule,
 * and that the program's own selected-text rule can switch the reversal off again.
 */
#include <gtest/gtest.h>

#include "tui/app/default_style.h"

namespace tui {
namespace {

TEST(DefaultStyle, SelectionIsVisibleUnlessTheProgramStylesItItself) {
  const MergedStyle plain = merge_with_defaults({Style{{"", "#ccc bg:#333"}}});
  EXPECT_TRUE(plain.resolve("class:text-area class:selected-text").reverse);
  EXPECT_FALSE(plain.resolve("class:text-area").reverse);
  const MergedStyle own = merge_with_defaults({Style{{"selected-text", "noreverse bg:#005"}}});
  EXPECT_FALSE(own.resolve("class:selected-text").reverse);
}

}  // namespace
}  // namespace tui

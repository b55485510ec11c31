#include "tui/text/disputed_width.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tui {
namespace {

TEST(DisputedWidth, ClustersTerminalsCountDifferently) {
  constexpr std::string_view disputed[] = {
      "\u0995\u09BE",                            // Bengali letter with a spacing vowel sign
      "\u09BE",                                  // the spacing sign alone
      "e\u0301",                                 // a base with a combining accent
      "\u0301",                                  // a lone combining accent
      "\u1161", "\u11A8", "\uD7B0",              // Hangul vowel and final jamo
      "\U0001F468\u200D",                        // an emoji joined to the next one
      "\u200D",                                  // a lone joiner
      "\u2764\uFE0F",                            // a text-default symbol asked as emoji
      "\U0001F44D\U0001F3FD", "\U0001F3FD",      // a skin tone, joined and alone
      "\U0001F1E9", "\U0001F1EA",                // regional indicators (halves of a flag)
      "\U0001F600",                              // an emoji (wide only since Unicode 9)
      "\u231A",                                  // a symbol that became wide with emoji
      "\U000E0001",                              // a format character (language tag)
      "\U0003FFFD",                              // unassigned
  };
  for (const std::string_view cluster : disputed) EXPECT_TRUE(has_disputed_width(cluster)) << cluster;
}

TEST(DisputedWidth, ClustersEveryTerminalCountsAlike) {
  constexpr std::string_view settled[] = {
      "a", " ", "~",
      "\u00E9",                   // precomposed accent
      "\u0995",                   // Bengali letter alone
      "\u4E2D", "\uAC00",         // CJK ideograph, Hangul syllable
      "\u1100",                   // Hangul initial jamo: wide for everyone
      "\u2500", "\u2502",         // box drawing, as dialogs use
      "\u00A0",                   // no-break space
      "",                         // nothing written
      "\xFF",                     // invalid byte: shown as one replacement character
  };
  for (const std::string_view cluster : settled) EXPECT_FALSE(has_disputed_width(cluster)) << cluster;
}

}  // namespace
}  // namespace tui

/*
 * Checks the mapping from RGB colours to entries 16 to 255 of the 256-colour palette, and the
 * parsing of the hex strings used as input.
 */
#include "tui/term/palette.h"

#include <gtest/gtest.h>

namespace tui {
namespace {

TEST(Palette, NearestEntryIsFromTheCubeOrGreyRamp) {
  struct Case {
    const char* hex;
    int index;
  };
  // Pure red is in the cube at 16 + 36 * 5 = 196; #808080 is on the grey ramp, where 232 + 12 has
  // the level 8 + 12 * 10 = 128.
  const Case cases[] = {
      {"#000000", 16},  {"#ffffff", 231}, {"#ff0000", 196}, {"#272822", 235},
      {"#f8f8f2", 255}, {"#75715e", 242}, {"#66d9ef", 81},  {"#f92672", 197},
      {"#a6e22e", 148}, {"#ae81ff", 141}, {"#e6db74", 186}, {"#808080", 244},
  };
  for (const auto& c : cases) {
    const auto rgb = parse_hex_color(c.hex);
    ASSERT_TRUE(rgb) << c.hex;
    EXPECT_EQ(nearest_palette_index((*rgb)[0], (*rgb)[1], (*rgb)[2]), c.index) << c.hex;
  }
}

TEST(Palette, EveryEntryMapsToItself) {
  for (int index = 16; index < 256; ++index) {
    const Rgb c = palette_color(index);
    const int found = nearest_palette_index(c[0], c[1], c[2]);
    EXPECT_EQ(palette_color(found), c) << index;  // a few grey and cube entries share a colour
  }
}

TEST(Palette, ParsesLongAndShortHexForms) {
  EXPECT_EQ(parse_hex_color("#1e0010"), (Rgb{0x1e, 0x00, 0x10}));
  // A short digit is doubled, so A becomes 0xaa, and case does not matter.
  EXPECT_EQ(parse_hex_color("#AbC"), (Rgb{0xaa, 0xbb, 0xcc}));
  for (const char* bad : {"", "#", "123456", "#12345", "#1234567", "#12g456", "#ab", "red"}) {
    EXPECT_FALSE(parse_hex_color(bad)) << bad;
  }
}

}  // namespace
}  // namespace tui

/*
 * Checks the parsing and ordering of dotted release numbers, and which typed answers count as a
 * yes. Texts are parsed first and only valid ones are compared.
 */
#include "util/update/release_number.h"

#include <gtest/gtest.h>

#include <compare>

#include "util/update/update_answer.h"

namespace plok {
namespace {

struct OrderCase {
  const char* a;
  const char* b;
  std::strong_ordering expected;
};

TEST(ReleaseNumber, OrdersComponentByComponentNumerically) {
  // Missing components count as zero and leading zeros do not matter, so "1.0" equals "1.0.0" and
  // "01.002" equals "1.2". Comparing as text would put "1.0.9" above "1.0.10".
  const OrderCase cases[] = {
      {"1.0.3", "1.0.3", std::strong_ordering::equal},
      {"1.0.10", "1.0.9", std::strong_ordering::greater},
      {"1.0.9", "1.0.10", std::strong_ordering::less},
      {"1.0", "1.0.0", std::strong_ordering::equal},
      {"1", "1.0.0.0", std::strong_ordering::equal},
      {"1.0", "1.0.1", std::strong_ordering::less},
      {"1.0.0.1", "1.0", std::strong_ordering::greater},
      {"2", "1.99.99", std::strong_ordering::greater},
      {"01.002", "1.2", std::strong_ordering::equal},
      {"0.0", "0", std::strong_ordering::equal},
      {"1.10", "1.9", std::strong_ordering::greater},
      // Longer than any machine integer: still compared as numbers.
      {"1.123456789012345678901234567890", "1.99999999999999999999", std::strong_ordering::greater},
  };
  for (const auto& c : cases) {
    const auto a = ReleaseNumber::parse(c.a);
    const auto b = ReleaseNumber::parse(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_TRUE((*a <=> *b) == c.expected) << c.a << " vs " << c.b;
    // Equality is checked apart from the ordering because a class can define the two operators
    // separately, and they must agree.
    EXPECT_EQ(*a == *b, c.expected == 0) << c.a << " vs " << c.b;
  }
}

TEST(ReleaseNumber, RefusesTextsThatAreNotReleaseNumbers) {
  // Each component needs at least one ASCII digit; the full-width one in "１.0" is refused.
  for (const char* text : {"", "dev", ".", "1.", ".1", "1..2", "1.0-rc1", "v1.0", " 1.0", "1.0\n", "-1",
                           "+1", "1,0", "1.0a", "１.0", "<html>"}) {
    EXPECT_FALSE(ReleaseNumber::parse(text)) << '"' << text << '"';
  }
}

// Blanks, tabs and a carriage return around the letter are ignored, but "y y" fails because the
// space lies inside.
TEST(UpdateAnswer, OnlyASingleYInEitherCaseMeansYes) {
  for (const char* yes : {"y", "Y", " y ", "\ty\r", "  Y"}) EXPECT_TRUE(is_yes_answer(std::string(yes))) << yes;
  for (const char* no : {"yes", "n", "", " ", "yy", "y y", "N", "ja"}) {
    EXPECT_FALSE(is_yes_answer(std::string(no))) << '"' << no << '"';
  }
  EXPECT_FALSE(is_yes_answer(std::nullopt));  // input ended before an answer
}

}  // namespace
}  // namespace plok

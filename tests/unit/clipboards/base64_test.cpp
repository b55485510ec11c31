/*
 * Checks Base64 encoding and decoding against fixed pairs in both directions, then a long input,
 * then text the decoder must refuse.
 */
#include "util/text/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace plok {
namespace {

TEST(Base64, RoundTripsTheStandardVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\n", "//4K"},  // the "+/" end of the alphabet, and a line break inside
      {"\xc3\xa9t\xc3\xa9", "w6l0w6k="},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(plain), encoded) << plain;
    EXPECT_EQ(base64_decode(encoded), plain) << encoded;
  }
}

TEST(Base64, LongInputHasNoLineBreaks) {
  // 1000 bytes make 334 groups of four characters, 1336 in all, far beyond the length at which
  // some encoders break lines.
  const std::string encoded = base64_encode(std::string(1000, 'a'));
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  EXPECT_EQ(base64_decode(encoded), std::string(1000, 'a'));
}

TEST(Base64, RejectsMalformedInput) {
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v\n", " Zm9v", "Zm=v", "Zm9*", "Zg==Zg=="}) {
    // A refusal is an empty result, distinct from the empty string that decoding "" successfully
    // gives.
    EXPECT_FALSE(base64_decode(bad)) << bad;
  }
}

}  // namespace
}  // namespace plok

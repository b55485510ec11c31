#include "util/update/script_signature.h"

#include <gtest/gtest.h>

#include <string>

namespace plok {
namespace {

// The first two Ed25519 test vectors of RFC 8032 (an empty message, and the one byte 0x72).
constexpr const char* KEY1 = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
constexpr const char* SIGNATURE1 =
    "5VZDAMNgrHKQhuLMgG6CioSHfx645dl02HPgZSJJAVVfuIIVkKM7rMYeOXAc+bRr0lv18FlbviRlUUFDjnoQCw==";
constexpr const char* KEY2 = "PUAXw+hDiVqStwqnTRt+vJyYLM8uxJaMwM1V8Sr0Zgw=";
constexpr const char* SIGNATURE2 =
    "kqAJqfDUyrhyDoILX2QlQKKye1QWUD+Ps3YiI+vbadoIWsHkPhWZbkWPNhPQ8R2MOHsurrQwKu6wDSkWErsMAA==";

TEST(ScriptSignature, AcceptsOnlyTheSignatureOfThisMessageByThisKey) {
  struct Case {
    std::string message;
    std::string signature;
    std::string key;
    bool valid;
  } const cases[] = {
      {"", SIGNATURE1, KEY1, true},
      {"r", SIGNATURE2, KEY2, true},
      {"r", std::string(SIGNATURE2) + "\n", KEY2, true},  // the .sig file's line end
      {"s", SIGNATURE2, KEY2, false},                      // another message
      {"r", SIGNATURE2, KEY1, false},                      // another key
      {"r", SIGNATURE1, KEY2, false},                      // another message's signature
      {"", "", KEY1, false},                                // no signature at all
      {"", "not base64!", KEY1, false},
      {"", std::string(SIGNATURE1).substr(0, 44), KEY1, false},  // cut short
      {"", SIGNATURE1, "", false},                                // no key
      {"", SIGNATURE1, std::string(KEY1).substr(0, 40) + "AAA=", false},
      {"", SIGNATURE1, "AAAA", false},  // a key of the wrong length
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signature_is_valid(c.message, c.signature, c.key), c.valid)
        << "message '" << c.message << "' signature '" << c.signature << "' key '" << c.key << "'";
  }
}

}  // namespace
}  // namespace plok

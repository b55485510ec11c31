#include "util/update/script_signature.h"

#include <gtest/gtest.h>

#include <string>

namespace plok {
namespace {

// The first two Ed25519 test vectors of RFC 8032 (an empty message, and the one byte 0x72).
constexpr const char* kKey1 = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
constexpr const char* kSignature1 =
    "5VZDAMNgrHKQhuLMgG6CioSHfx645dl02HPgZSJJAVVfuIIVkKM7rMYeOXAc+bRr0lv18FlbviRlUUFDjnoQCw==";
constexpr const char* kKey2 = "PUAXw+hDiVqStwqnTRt+vJyYLM8uxJaMwM1V8Sr0Zgw=";
constexpr const char* kSignature2 =
    "kqAJqfDUyrhyDoILX2QlQKKye1QWUD+Ps3YiI+vbadoIWsHkPhWZbkWPNhPQ8R2MOHsurrQwKu6wDSkWErsMAA==";

TEST(ScriptSignature, AcceptsOnlyTheSignatureOfThisMessageByThisKey) {
  struct Case {
    std::string message;
    std::string signature;
    std::string key;
    bool valid;
  } const cases[] = {
      {"", kSignature1, kKey1, true},
      {"r", kSignature2, kKey2, true},
      {"r", std::string(kSignature2) + "\n", kKey2, true},  // the .sig file's line end
      {"s", kSignature2, kKey2, false},                      // another message
      {"r", kSignature2, kKey1, false},                      // another key
      {"r", kSignature1, kKey2, false},                      // another message's signature
      {"", "", kKey1, false},                                // no signature at all
      {"", "not base64!", kKey1, false},
      {"", std::string(kSignature1).substr(0, 44), kKey1, false},  // cut short
      {"", kSignature1, "", false},                                // no key
      {"", kSignature1, std::string(kKey1).substr(0, 40) + "AAA=", false},
      {"", kSignature1, "AAAA", false},  // a key of the wrong length
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signature_is_valid(c.message, c.signature, c.key), c.valid)
        << "message '" << c.message << "' signature '" << c.signature << "' key '" << c.key << "'";
  }
}

}  // namespace
}  // namespace plok

#pragma once
// Checks UTF-8 fed in pieces that may split a character (strict: no overlong forms, no
// surrogates, nothing above U+10FFFF).
#include <string_view>

namespace plok {

class Utf8Validator {
 public:
  // False once anything invalid has been seen.
  bool feed(std::string_view bytes);
  // True when everything fed so far is valid and no character is left open.
  bool complete() const { return valid_ && pending_ == 0; }

 private:
  bool valid_ = true;
  int pending_ = 0;  // continuation bytes still expected
  unsigned char low_ = 0x80;   // allowed range of the next continuation byte
  unsigned char high_ = 0xBF;
};

}  // namespace plok

#pragma once
#include <string_view>

#include "util/utf8_validator.h"

namespace plok {

// Clipboard text from outside (xclip's output, the clipboard file) must be whole, valid UTF-8.
inline bool is_utf8(std::string_view bytes) {
  Utf8Validator validator;
  return validator.feed(bytes) && validator.complete();
}

}  // namespace plok

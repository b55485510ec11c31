#pragma once
// UTF-8 for the screens the tests read back: the test side's own encoder, apart from the editor's.
#include <utf8proc.h>

#include <cstddef>
#include <string>

namespace e2e {

inline void append_utf8(std::string& out, char32_t c) {
  utf8proc_uint8_t bytes[4];
  const utf8proc_ssize_t length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

inline std::string to_utf8(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

}  // namespace e2e

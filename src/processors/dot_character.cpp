#include "processors/dot_character.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "tui/app/application.h"

namespace plok {

char32_t dot_character_for(std::string_view encoding) {
  const iconv_t converter = iconv_open(std::string(encoding).c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return FULL_STOP;
  char in[] = "\xC2\xB7";
  char out[8];
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 2;
  std::size_t out_left = sizeof out;
  const std::size_t result = iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(converter);
  // Some converters substitute instead of failing; a lone "?" means the same as a failure.
  const bool converted = result != static_cast<std::size_t>(-1) && in_left == 0 &&
                         !(sizeof out - out_left == 1 && out[0] == '?');
  return converted ? MIDDLE_DOT : FULL_STOP;
}

char32_t get_dot_character() {
  // The output encoding comes from the locale, which a running process keeps; asking for it
  // resets the locale, which must not happen while other threads run.
  static const char32_t dot = dot_character_for(tui::Application::output_encoding());
  return dot;
}

}  // namespace plok

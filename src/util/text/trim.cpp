/*
 * Narrows the view to its outermost non-blank characters; the result still points into the
 * caller's text.
 */
#include "util/text/trim.h"

namespace plok {

std::string_view trim(std::string_view text) {
  constexpr std::string_view BLANK = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(BLANK);
  // Text of blanks alone ends here, since `substr` throws for a start of `npos`.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(BLANK) - first + 1);
}

}  // namespace plok

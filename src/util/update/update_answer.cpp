/*
 * Turns the prompt's input line into a decision; "yes" or a bare Enter declines.
 */
#include "util/update/update_answer.h"

#include "util/text/trim.h"

namespace plok {

bool is_yes_answer(const std::optional<std::string>& line) {
  if (!line) return false;
  const std::string_view answer = trim(*line);
  return answer == "y" || answer == "Y";
}

}  // namespace plok

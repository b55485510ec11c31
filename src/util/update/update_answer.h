#pragma once
// The answer to the self-update's "(y/n)" prompt.
#include <optional>
#include <string>

namespace plok {

// Yes only for "y" in either case, blanks around it ignored; nullopt (input ended) counts as no.
bool is_yes_answer(const std::optional<std::string>& line);

}  // namespace plok

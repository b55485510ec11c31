/*
 * Parses dotted release numbers and orders them without converting to integers. Parsing stores
 * each component as a digit string without leading zeros, and the comparison relies on that form:
 * 0 is stored as the empty string, and a longer string is a larger number.
 */
#include "util/update/release_number.h"

#include <algorithm>

namespace plok {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string without_leading_zeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(digits.substr(first));
}

std::strong_ordering compare_components(const std::string& a, const std::string& b) {
  // More digits means a larger value, so "10" beats "9" by length; text order decides only between
  // equal lengths, where it matches numeric order.
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<ReleaseNumber> ReleaseNumber::parse(std::string_view text) {
  ReleaseNumber number;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view component = text.substr(0, dot);
    // An empty component fails here too, which rejects "1..2" and also "1.", where nothing is left
    // after the dot.
    if (!all_digits(component)) return std::nullopt;
    number.components_.push_back(without_leading_zeros(component));
    if (dot == std::string_view::npos) return number;
    text.remove_prefix(dot + 1);
  }
}

std::strong_ordering ReleaseNumber::operator<=>(const ReleaseNumber& other) const {
  static const std::string zero;
  const std::size_t count = std::max(components_.size(), other.components_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& mine = i < components_.size() ? components_[i] : zero;
    const std::string& theirs = i < other.components_.size() ? other.components_[i] : zero;
    if (const auto order = compare_components(mine, theirs); order != 0) return order;
  }
  return std::strong_ordering::equal;
}

}  // namespace plok

#pragma once
// Release numbers ("1.0.10"): whole numbers separated by dots, compared component by component
// from the left, a missing component counting as 0.
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plok {

class ReleaseNumber {
 public:
  // nullopt for anything but digits separated by single dots (no blanks, signs or suffixes).
  static std::optional<ReleaseNumber> parse(std::string_view text);

  std::strong_ordering operator<=>(const ReleaseNumber& other) const;
  bool operator==(const ReleaseNumber& other) const { return (*this <=> other) == 0; }

 private:
  // Each component without leading zeros, so numbers of any length compare without overflow.
  std::vector<std::string> components_;
};

}  // namespace plok

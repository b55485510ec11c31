#pragma once
// Size requirements of an element along one axis, and how a total is shared out among them.
#include <vector>

namespace tui {

inline constexpr int UNBOUNDED = 1'000'000'000;

struct Dimension {
  int min = 0;
  int max = UNBOUNDED;
  int preferred = 0;
  int weight = 1;  // share of space beyond the preferred sizes; 0 takes none

  static Dimension exact(int n) { return {n, n, n, 1}; }
  bool operator==(const Dimension&) const = default;
};

// Requirement of elements laid one after the other (a stack along the axis).
Dimension sum_dimensions(const std::vector<Dimension>& dims);
// Requirement of elements laid side by side across the axis (the widest wins).
Dimension max_dimension(const std::vector<Dimension>& dims);

// Splits `total` cells among `dims`: first every minimum (in order, while space lasts), then
// towards the preferred sizes, then towards the maxima, both by weight.
std::vector<int> distribute(const std::vector<Dimension>& dims, int total);

}  // namespace tui

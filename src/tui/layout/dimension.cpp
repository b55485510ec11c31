/*
 * Combines size requirements and shares cells out among elements. In distribute() the three passes
 * draw on one remaining count, so a later pass gets only what the earlier ones left.
 */
#include "tui/layout/dimension.h"

#include <algorithm>

namespace tui {
namespace {

// Compares before adding, so the sum stops at UNBOUNDED; three unbounded maxima added plainly
// would overflow int.
int saturating_add(int a, int b) { return a >= UNBOUNDED - b ? UNBOUNDED : a + b; }

// Grows sizes towards `limit` of each dimension, `weight` cells per round, until `left` runs out.
void grow(std::vector<int>& sizes, const std::vector<Dimension>& dims, int& left,
          int Dimension::*limit, int min_step) {
  // With weights 1 and 3, 8 cells left and ample room, two rounds give 1 and 3 each time, so 2 and
  // 6 in all. A round that gives nothing ends the loop, even with cells left.
  bool grew = true;
  while (left > 0 && grew) {
    grew = false;
    for (std::size_t i = 0; i < dims.size() && left > 0; ++i) {
      const int room = dims[i].*limit - sizes[i];
      const int step = std::min({std::max(dims[i].weight, min_step), room, left});
      if (step > 0) {
        sizes[i] += step;
        left -= step;
        grew = true;
      }
    }
  }
}

}  // namespace

Dimension sum_dimensions(const std::vector<Dimension>& dims) {
  Dimension out{0, 0, 0, 1};
  for (const auto& d : dims) {
    out.min = saturating_add(out.min, d.min);
    out.max = saturating_add(out.max, d.max);
    out.preferred = saturating_add(out.preferred, d.preferred);
  }
  // With nothing to add up, the maximum would stay 0 and pin an empty stack to no size.
  if (dims.empty()) out.max = UNBOUNDED;
  return out;
}

Dimension max_dimension(const std::vector<Dimension>& dims) {
  if (dims.empty()) return {};
  Dimension out{0, 0, 0, 1};
  for (const auto& d : dims) {
    out.min = std::max(out.min, d.min);
    out.max = std::max(out.max, d.max);
    out.preferred = std::max(out.preferred, d.preferred);
  }
  return out;
}

std::vector<int> distribute(const std::vector<Dimension>& dims, int total) {
  std::vector<int> sizes(dims.size(), 0);
  int left = std::max(total, 0);
  for (std::size_t i = 0; i < dims.size(); ++i) {
    sizes[i] = std::min(dims[i].min, left);
    left -= sizes[i];
  }
  // The step of at least 1 lets an element of weight 0 reach its preferred size; the next pass
  // allows 0, so it takes no surplus.
  grow(sizes, dims, left, &Dimension::preferred, 1);
  grow(sizes, dims, left, &Dimension::max, 0);
  return sizes;
}

}  // namespace tui

/*
 * Compares two texts from the front or from the back, using the addresses of stored chunks to skip
 * what they share and reading characters only in small windows. The window doubles after a shared
 * stretch and halves after a failed check, so long shared stretches take few steps.
 */
#include "tui/widgets/text_diff.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tui {
namespace {

constexpr std::size_t COMPARE_WINDOW = 4096;

std::vector<std::string_view> chunks(const Text& t, Index pos, std::size_t count) {
  std::vector<std::string_view> out;
  t.for_each_chunk(pos, count, [&](std::string_view c) {
    out.push_back(c);
    return true;
  });
  return out;
}

// Equal addresses and lengths prove equal text. False proves nothing, since equal characters may
// be stored or split differently, so the callers then read them.
bool same_storage(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].data() != b[i].data() || a[i].size() != b[i].size()) return false;
  }
  return true;
}

}  // namespace

Index first_difference(const Text& a, const Text& b, Index from, Index limit) {
  if (a.same_tree(b)) return std::min(limit, a.size());
  const Index end = std::min({limit, a.size(), b.size()});
  Index pos = std::min(from, end);
  std::size_t window = COMPARE_WINDOW;
  // If the texts share storage up to 10000 and differ there, the search moves from 0 to 4096 to
  // 8192, then reads 4096 characters and finds 1808 equal ones.
  while (pos < end) {
    const std::size_t count = std::min<std::size_t>(window, end - pos);
    if (same_storage(chunks(a, pos, count), chunks(b, pos, count))) {
      pos += count;
      window *= 2;
      continue;
    }
    if (count > COMPARE_WINDOW) {
      window = count / 2;
      continue;
    }
    const std::u32string x = a.u32(pos, count);
    const std::u32string y = b.u32(pos, count);
    const auto diff = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
    const auto same = static_cast<std::size_t>(diff.first - x.begin());
    if (same < count) return pos + same;
    pos += count;
    window = COMPARE_WINDOW * 2;
  }
  return end;
}

std::size_t common_suffix_length(const Text& a, const Text& b, std::size_t limit) {
  limit = std::min({limit, a.size(), b.size()});
  if (a.same_tree(b)) return limit;
  std::size_t same = 0;
  std::size_t window = COMPARE_WINDOW;
  while (same < limit) {
    const std::size_t count = std::min<std::size_t>(window, limit - same);
    // Both windows end `same` characters before their own text's end: with sizes 100 and 103, same
    // 10 and count 20, they start at 70 and 73. Clamping limit to both sizes keeps these from
    // going below zero.
    const Index a_from = a.size() - same - count;
    const Index b_from = b.size() - same - count;
    if (same_storage(chunks(a, a_from, count), chunks(b, b_from, count))) {
      same += count;
      window *= 2;
      continue;
    }
    if (count > COMPARE_WINDOW) {
      window = count / 2;
      continue;
    }
    const std::u32string x = a.u32(a_from, count);
    const std::u32string y = b.u32(b_from, count);
    const auto diff = std::mismatch(x.rbegin(), x.rend(), y.rbegin(), y.rend());
    const auto equal = static_cast<std::size_t>(diff.first - x.rbegin());
    if (equal < count) return same + equal;
    same += count;
    window = COMPARE_WINDOW * 2;
  }
  return limit;
}

}  // namespace tui

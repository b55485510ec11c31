#pragma once
// The match starts of one search, in blocks: consecutive stretches of the text that no match
// reaches across, each holding the starts inside it. The blocks are the leaves of a persistent
// balanced tree that also sums their lengths and counts, so the matches of an edited text reuse
// every block away from the edit (O(log n) to split and join) and a count costs nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tui/text/text.h"

namespace plok {

class MatchBlocks {
 public:
  class Node;
  using NodePtr = std::shared_ptr<const Node>;

  // A block of `chars` characters (at least one) holding `count` matches, with their starts
  // relative to its own start and ascending, or without them (empty `starts`) where a block
  // holds so many that searching it again when asked is cheaper than keeping them. Relative
  // starts fit 32 bits: a block is never much longer than the find text plus the few thousand
  // characters blocks are cut at.
  static NodePtr block(std::size_t chars, std::size_t count, std::vector<std::uint32_t> starts);

  MatchBlocks() = default;
  // The blocks in order.
  static MatchBlocks from_blocks(const std::vector<NodePtr>& blocks);
  static MatchBlocks join(const MatchBlocks& left, const MatchBlocks& right);

  std::size_t chars() const;
  std::size_t count() const;

  // A block, where it begins and how many matches the blocks before it hold.
  struct Place {
    tui::Index start = 0;
    std::size_t before = 0;
    const NodePtr* node = nullptr;
    const Node& block() const { return **node; }
  };
  // The block holding `position` (< chars()).
  Place block_at(tui::Index position) const;
  // The block holding the match that `rank` matches precede (rank < count()).
  Place block_with(std::size_t rank) const;
  // Visits in order the blocks that reach into [from, to).
  void for_each_block(tui::Index from, tui::Index to, const std::function<void(const Place&)>& visit) const;

  // The nearest place where one block ends and the next begins (the text's start and end count).
  tui::Index boundary_at_or_before(tui::Index position) const;
  tui::Index boundary_at_or_after(tui::Index position) const;
  // The blocks before and after `boundary`, which must be one.
  MatchBlocks before(tui::Index boundary) const;
  MatchBlocks after(tui::Index boundary) const;

 private:
  explicit MatchBlocks(NodePtr root) : root_(std::move(root)) {}
  // Walks from the root to a block, going left wherever goes_left(place so far, left child) holds.
  template <typename GoesLeft>
  Place descend(GoesLeft goes_left) const;
  NodePtr root_;
};

class MatchBlocks::Node {
 public:
  Node(std::size_t chars, std::size_t count, std::vector<std::uint32_t> starts);
  Node(NodePtr left, NodePtr right);

  bool is_block() const { return height_ == 0; }
  std::size_t chars() const { return chars_; }
  std::size_t count() const { return count_; }
  int height() const { return height_; }
  // Blocks only: the kept starts, and whether they are kept.
  const std::vector<std::uint32_t>& starts() const { return starts_; }
  bool keeps_starts() const { return starts_.size() == count_; }
  const NodePtr& left() const { return left_; }
  const NodePtr& right() const { return right_; }

 private:
  NodePtr left_;
  NodePtr right_;
  std::vector<std::uint32_t> starts_;
  std::size_t chars_ = 0;
  std::size_t count_ = 0;
  int height_ = 0;
};

}  // namespace plok

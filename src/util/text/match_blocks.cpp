/*
 * Keeps the blocks as leaves of a height-balanced tree whose nodes never change: splitting and
 * joining build new nodes along the cut or seam and share the other subtrees with the old tree.
 * Inner nodes hold the sums of characters and matches below them, so a walk from the root finds a
 * block by position or by rank while adding up what lies to its left. Cuts must fall on block
 * boundaries, which boundary_at_or_before and boundary_at_or_after supply.
 */
#include "util/text/match_blocks.h"

#include <algorithm>
#include <stdexcept>

namespace plok {
namespace {

using Node = MatchBlocks::Node;
using NodePtr = MatchBlocks::NodePtr;
using tui::Index;

// An empty tree ranks below a single block, whose height is 0.
int height(const NodePtr& n) { return n ? n->height() : -1; }

NodePtr node(NodePtr left, NodePtr right) { return std::make_shared<const Node>(std::move(left), std::move(right)); }

// Joins two trees whose heights differ by at most two, rotating once or twice if needed.
NodePtr balance(const NodePtr& left, const NodePtr& right) {
  const int hl = height(left);
  const int hr = height(right);
  if (hl > hr + 1) {
    // One rotation is enough unless the inner grandchild is the taller one; then that grandchild
    // is taken apart and its halves go to either side.
    if (height(left->left()) >= height(left->right())) return node(left->left(), node(left->right(), right));
    const NodePtr& mid = left->right();
    return node(node(left->left(), mid->left()), node(mid->right(), right));
  }
  if (hr > hl + 1) {
    if (height(right->right()) >= height(right->left())) return node(node(left, right->left()), right->right());
    const NodePtr& mid = right->left();
    return node(node(left, mid->left()), node(mid->right(), right->right()));
  }
  return node(left, right);
}

// Goes down the inner edge of the taller tree until the heights differ by at most one, then
// rebalances on the way back up. Each step raises a subtree by at most one level, which keeps
// within the difference of two that balance can repair.
NodePtr join(const NodePtr& left, const NodePtr& right) {
  if (!left) return right;
  if (!right) return left;
  const int hl = left->height();
  const int hr = right->height();
  if (hl > hr + 1) return balance(left->left(), join(left->right(), right));
  if (hr > hl + 1) return balance(join(left, right->left()), right->right());
  return node(left, right);
}

// Cuts along one path and joins the pieces left over on each side. With blocks of 10, 10 and 5
// characters, boundary 20 passes the first block, becomes 10 in the remainder and leaves the first
// two blocks on the left.
std::pair<NodePtr, NodePtr> split(const NodePtr& n, Index boundary) {
  if (!n || boundary == 0) return {nullptr, n};
  if (boundary >= n->chars()) return {n, nullptr};
  if (n->is_block()) throw std::logic_error("match blocks split inside a block");
  const std::size_t left_chars = n->left()->chars();
  if (boundary <= left_chars) {
    auto [a, b] = split(n->left(), boundary);
    return {std::move(a), join(b, n->right())};
  }
  auto [a, b] = split(n->right(), boundary - left_chars);
  return {join(n->left(), a), std::move(b)};
}

NodePtr build_balanced(std::vector<NodePtr>::const_iterator first, std::vector<NodePtr>::const_iterator last) {
  const auto n = last - first;
  if (n == 0) return nullptr;
  if (n == 1) return *first;
  const auto mid = first + n / 2;
  return node(build_balanced(first, mid), build_balanced(mid, last));
}

void visit_blocks(const NodePtr& n, MatchBlocks::Place place, Index from, Index to,
                  const std::function<void(const MatchBlocks::Place&)>& visit) {
  if (to <= place.start || from >= place.start + n->chars()) return;
  if (n->is_block()) {
    // Points at the pointer held in the tree, not at a copy, so a Place is valid only while that
    // tree lives.
    place.node = &n;
    visit(place);
    return;
  }
  visit_blocks(n->left(), place, from, to, visit);
  visit_blocks(n->right(), {place.start + n->left()->chars(), place.before + n->left()->count(), nullptr}, from, to,
               visit);
}

}  // namespace

Node::Node(std::size_t chars, std::size_t count, std::vector<std::uint32_t> starts)
    : starts_(std::move(starts)), chars_(chars), count_(count) {}

// The sums read the members because the parameters are already moved from; this needs left_ and
// right_ declared before the others. Neither child may be null.
Node::Node(NodePtr left, NodePtr right)
    : left_(std::move(left)),
      right_(std::move(right)),
      chars_(left_->chars() + right_->chars()),
      count_(left_->count() + right_->count()),
      height_(1 + std::max(left_->height(), right_->height())) {}

NodePtr MatchBlocks::block(std::size_t chars, std::size_t count, std::vector<std::uint32_t> starts) {
  return std::make_shared<const Node>(chars, count, std::move(starts));
}

MatchBlocks MatchBlocks::from_blocks(const std::vector<NodePtr>& blocks) {
  return MatchBlocks(build_balanced(blocks.begin(), blocks.end()));
}

MatchBlocks MatchBlocks::join(const MatchBlocks& left, const MatchBlocks& right) {
  return MatchBlocks(plok::join(left.root_, right.root_));
}

std::size_t MatchBlocks::chars() const { return root_ ? root_->chars() : 0; }

std::size_t MatchBlocks::count() const { return root_ ? root_->count() : 0; }

MatchBlocks::Place MatchBlocks::block_at(Index position) const {
  return descend([position](const Place& place, const Node& left) { return position < place.start + left.chars(); });
}

// The strict comparison passes over blocks without matches: with counts 2, 0 and 3, rank 2 lands
// in the third block with 2 matches before it.
MatchBlocks::Place MatchBlocks::block_with(std::size_t rank) const {
  if (rank >= count()) throw std::out_of_range("no match with that rank");
  return descend([rank](const Place& place, const Node& left) { return rank < place.before + left.count(); });
}

// Needs a tree that isn't empty, since the root is dereferenced at once; the callers' range checks
// see to that.
template <typename GoesLeft>
MatchBlocks::Place MatchBlocks::descend(GoesLeft goes_left) const {
  Place place;
  const NodePtr* n = &root_;
  while (!(*n)->is_block()) {
    const NodePtr& left = (*n)->left();
    if (goes_left(place, *left)) {
      n = &left;
    } else {
      place.start += left->chars();
      place.before += left->count();
      n = &(*n)->right();
    }
  }
  place.node = n;
  return place;
}

void MatchBlocks::for_each_block(Index from, Index to, const std::function<void(const Place&)>& visit) const {
  if (root_) visit_blocks(root_, {}, from, to, visit);
}

Index MatchBlocks::boundary_at_or_before(Index position) const {
  if (position >= chars()) return chars();
  return block_at(position).start;
}

Index MatchBlocks::boundary_at_or_after(Index position) const {
  if (position >= chars()) return chars();
  const Place place = block_at(position);
  // With two blocks of 10 characters, position 10 stays 10 and position 11 moves on to 20.
  return place.start == position ? position : place.start + place.block().chars();
}

MatchBlocks MatchBlocks::before(Index boundary) const { return MatchBlocks(split(root_, boundary).first); }

MatchBlocks MatchBlocks::after(Index boundary) const { return MatchBlocks(split(root_, boundary).second); }

}  // namespace plok

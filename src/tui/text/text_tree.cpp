/*
 * Joins, splits and edits immutable text trees whose inner nodes carry the summed sizes of their
 * children. Each operation builds new nodes along the path it touches and shares the other
 * subtrees with the old tree. split cuts by character index and reassembles the parts with join,
 * which uses balance to keep sibling heights within one; edit_in_leaf is the cheaper route for a
 * change that stays inside one leaf.
 */
#include "tui/text/text_tree.h"

#include <algorithm>
#include <atomic>

#include "base/utf8.h"

namespace tui {

TextNode::TextNode(std::string bytes)
    : data_(std::move(bytes)),
      bytes_(data_.size()),
      chars_(base::utf8::count_code_points(data_)),
      newlines_(count_newlines(data_)) {}

TextNode::TextNode(NodePtr left, NodePtr right)
    : left_(std::move(left)),
      right_(std::move(right)),
      bytes_(left_->bytes() + right_->bytes()),
      chars_(left_->chars() + right_->chars()),
      newlines_(left_->newlines() + right_->newlines()),
      height_(1 + std::max(left_->height(), right_->height())) {}

std::size_t TextNode::byte_offset(std::size_t index) const {
  // Equal counts mean that every character is one byte, so index and offset coincide.
  if (bytes_ == chars_) return std::min(index, bytes_);
  return base::utf8::byte_offset(data_, index);
}

namespace tree {

namespace {

// 4 KiB leaves keep per-node overhead small for large files and copies per keystroke short.
std::atomic<std::size_t> g_max_leaf_bytes{4096};

NodePtr node(NodePtr left, NodePtr right) {
  return std::make_shared<const TextNode>(std::move(left), std::move(right));
}

// Joins two trees whose heights differ by at most two, rotating once or twice if needed.
NodePtr balance(const NodePtr& left, const NodePtr& right) {
  const int hl = height(left);
  const int hr = height(right);
  if (hl > hr + 1) {
    // A tie needs the single rotation: with left 3, its children 2 and 2, and right 1, it puts 2
    // beside 3, while the double one could put 2 beside 0.
    if (height(left->left()) >= height(left->right())) {
      return node(left->left(), node(left->right(), right));
    }
    const NodePtr& mid = left->right();
    return node(node(left->left(), mid->left()), node(mid->right(), right));
  }
  if (hr > hl + 1) {
    if (height(right->right()) >= height(right->left())) {
      return node(node(left, right->left()), right->right());
    }
    const NodePtr& mid = right->left();
    return node(node(left, mid->left()), node(mid->right(), right->right()));
  }
  return node(left, right);
}

}  // namespace

std::size_t max_leaf_bytes() { return g_max_leaf_bytes.load(std::memory_order_relaxed); }

void set_max_leaf_bytes(std::size_t bytes) {
  g_max_leaf_bytes.store(std::max<std::size_t>(bytes, 4), std::memory_order_relaxed);
}

NodePtr make_leaf(std::string bytes) {
  if (bytes.empty()) return nullptr;
  return std::make_shared<const TextNode>(std::move(bytes));
}

NodePtr join(const NodePtr& left, const NodePtr& right) {
  if (!left) return right;
  if (!right) return left;
  if (left->is_leaf() && right->is_leaf() && left->bytes() + right->bytes() <= max_leaf_bytes()) {
    return make_leaf(left->data() + right->data());
  }
  const int hl = left->height();
  const int hr = right->height();
  // Descends the inner edge of the taller side until the heights are within one; balance then
  // repairs each level on the way back.
  if (hl > hr + 1) return balance(left->left(), join(left->right(), right));
  if (hr > hl + 1) return balance(join(left, right->left()), right->right());
  return node(left, right);
}

std::pair<NodePtr, NodePtr> split(const NodePtr& n, std::size_t index) {
  if (!n || index == 0) return {nullptr, n};
  if (index >= n->chars()) return {n, nullptr};
  if (n->is_leaf()) {
    const std::size_t at = n->byte_offset(index);
    return {make_leaf(n->data().substr(0, at)), make_leaf(n->data().substr(at))};
  }
  const std::size_t left_chars = n->left()->chars();
  // A cut on the border goes left, where the child comes back whole and join(null, right) returns
  // the right child unchanged.
  if (index <= left_chars) {
    auto [a, b] = split(n->left(), index);
    return {std::move(a), join(b, n->right())};
  }
  auto [a, b] = split(n->right(), index - left_chars);
  return {join(n->left(), a), std::move(b)};
}

NodePtr edit_in_leaf(const NodePtr& n, std::size_t pos, std::size_t count, std::string_view insert) {
  if (!n) return nullptr;
  if (n->is_leaf()) {
    const std::string& data = n->data();
    const std::size_t from = n->byte_offset(pos);
    const std::size_t to = n->byte_offset(pos + count);
    const std::size_t size = data.size() - (to - from) + insert.size();
    // A leaf may not be empty, so deleting all of its text is refused too.
    if (size == 0 || size > max_leaf_bytes()) return nullptr;
    std::string edited;
    edited.reserve(size);
    edited.append(data, 0, from).append(insert).append(data, to);
    return make_leaf(std::move(edited));
  }
  const std::size_t left_chars = n->left()->chars();
  // An insertion on the border goes right: with 10 characters on the left, pos 10 becomes 0 there,
  // while pos 9 with count 2 crosses and gives null.
  if (pos < left_chars && pos + count <= left_chars) {
    NodePtr left = edit_in_leaf(n->left(), pos, count, insert);
    // A leaf replaces a leaf, so heights stay the same and nothing needs balancing.
    return left ? node(std::move(left), n->right()) : nullptr;
  }
  if (pos >= left_chars) {
    NodePtr right = edit_in_leaf(n->right(), pos - left_chars, count, insert);
    return right ? node(n->left(), std::move(right)) : nullptr;
  }
  return nullptr;  // the range crosses the two children
}

}  // namespace tree
}  // namespace tui


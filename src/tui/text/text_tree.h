#pragma once
// The rope's tree: immutable AVL-balanced nodes over UTF-8 leaves. Internal to the text layer.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf8.h"

namespace tui {

inline std::size_t count_newlines(std::string_view s) { return base::utf8::count_byte(s, '\n'); }

class TextNode;
using NodePtr = std::shared_ptr<const TextNode>;

class TextNode {
 public:
  // A leaf; `bytes` must be non-empty, well-formed UTF-8.
  explicit TextNode(std::string bytes);
  TextNode(NodePtr left, NodePtr right);

  bool is_leaf() const { return height_ == 0; }
  std::size_t bytes() const { return bytes_; }
  std::size_t chars() const { return chars_; }
  std::size_t newlines() const { return newlines_; }
  int height() const { return height_; }
  const std::string& data() const { return data_; }  // leaves only
  const NodePtr& left() const { return left_; }
  const NodePtr& right() const { return right_; }

  // Byte offset of code point `index` in a leaf; O(1) for ASCII-only leaves.
  std::size_t byte_offset(std::size_t index) const;

  // Set once Text::check_invariants has passed this subtree; nodes never change, so a later
  // check skips it and an edit costs a check of the nodes it made.
  bool checked() const { return checked_.load(std::memory_order_acquire); }
  void mark_checked() const { checked_.store(true, std::memory_order_release); }

 private:
  std::string data_;
  NodePtr left_;
  NodePtr right_;
  std::size_t bytes_ = 0;
  std::size_t chars_ = 0;
  std::size_t newlines_ = 0;
  int height_ = 0;
  mutable std::atomic<bool> checked_{false};
};

namespace tree {

// Largest leaf in bytes; settable so tests can grow deep trees from short texts.
std::size_t max_leaf_bytes();
void set_max_leaf_bytes(std::size_t bytes);

inline std::size_t chars(const NodePtr& n) { return n ? n->chars() : 0; }
inline std::size_t bytes(const NodePtr& n) { return n ? n->bytes() : 0; }
inline std::size_t newlines(const NodePtr& n) { return n ? n->newlines() : 0; }
inline int height(const NodePtr& n) { return n ? n->height() : -1; }

NodePtr make_leaf(std::string bytes);  // null for an empty string
NodePtr join(const NodePtr& left, const NodePtr& right);
std::pair<NodePtr, NodePtr> split(const NodePtr& node, std::size_t index);

// Replaces [pos, pos+count) by `insert` inside one leaf when the result fits a leaf,
// copying only the path to it; null when that is not possible.
NodePtr edit_in_leaf(const NodePtr& node, std::size_t pos, std::size_t count, std::string_view insert);

// Builds a balanced tree over leaves[first, last).
template <typename It>
NodePtr build_balanced(It first, It last) {
  const auto n = last - first;
  if (n == 0) return nullptr;
  if (n == 1) return *first;
  const It mid = first + n / 2;
  return std::make_shared<const TextNode>(build_balanced(first, mid), build_balanced(mid, last));
}

}  // namespace tree
}  // namespace tui

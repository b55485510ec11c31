/*
 * Implements the rope behind Text: a balanced binary tree whose leaves hold UTF-8 and whose nodes
 * carry totals of bytes, characters and newlines. Lookups descend from the root, using the left
 * child's totals to pick a side and to adjust the index, and turn characters into bytes only
 * inside the leaf they reach. Edits first try to change a single leaf, then fall back on splitting
 * and joining trees. Nodes are shared between texts, so comparisons can pass over parts both sides
 * have in common. An empty text may have a null root, which callers must rule out before
 * descending.
 */
#include "tui/text/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/utf8.h"
#include "tui/text/text_tree.h"

namespace tui {

namespace {

// Walks the leaves left to right; used for chunk-wise comparison.
class LeafCursor {
 public:
  explicit LeafCursor(const NodePtr& root) {
    if (root) descend(root.get());
  }
  std::string_view current() const {
    // Leaves are never empty, so an empty view can only mean that the walk is over.
    return stack_.empty() ? std::string_view() : std::string_view(stack_.back()->data());
  }
  void next() {
    const TextNode* leaf = stack_.back();
    stack_.pop_back();
    // Climb until we find a parent whose right child we have not visited.
    while (!stack_.empty()) {
      const TextNode* parent = stack_.back();
      if (parent->left().get() == leaf) {
        descend(parent->right().get());
        return;
      }
      leaf = parent;
      stack_.pop_back();
    }
  }

 private:
  void descend(const TextNode* n) {
    stack_.push_back(n);
    while (!n->is_leaf()) {
      n = n->left().get();
      stack_.push_back(n);
    }
  }
  std::vector<const TextNode*> stack_;
};

// The unread part of one text, read from its start or from its end: the subtrees still to
// read with the next on top, and how many bytes of the top one are unread (only a leaf is ever
// read in part).
template <bool FromEnd>
class AffixCursor {
 public:
  explicit AffixCursor(const NodePtr& root) {
    if (root) push(root.get());
  }
  bool done() const { return stack_.empty(); }
  const TextNode* top() const { return stack_.back(); }
  // Only an untouched top may be skipped by identity; a partly read leaf no longer lines up with
  // the same leaf on the other side.
  bool whole() const { return unread_ == top()->bytes(); }
  std::size_t unread() const { return unread_; }
  // The unread bytes of the top leaf.
  std::string_view unread_bytes() const {
    const std::string_view data(top()->data());
    return FromEnd ? data.substr(0, unread_) : data.substr(data.size() - unread_);
  }
  // Replaces an inner node by its children. The child nearer the reading side is pushed last, so
  // it ends on top and sets unread_.
  void expand() {
    const TextNode* n = top();
    stack_.pop_back();
    push(FromEnd ? n->left().get() : n->right().get());
    push(FromEnd ? n->right().get() : n->left().get());
  }
  void consume(std::size_t bytes) {
    unread_ -= bytes;
    if (unread_ == 0) skip();
  }
  void skip() {
    stack_.pop_back();
    // Everything below the top is still unread in full, so the count restarts from the node's
    // total.
    if (!stack_.empty()) unread_ = top()->bytes();
  }

 private:
  void push(const TextNode* n) {
    stack_.push_back(n);
    unread_ = n->bytes();
  }
  std::vector<const TextNode*> stack_;
  std::size_t unread_ = 0;
};

// Equal bytes of two leaves' unread parts, counted from the side being read.
template <bool FromEnd>
std::size_t equal_bytes(std::string_view s, std::string_view t) {
  const std::size_t n = std::min(s.size(), t.size());
  std::size_t k = 0;
  // Eight bytes at a time first: an edit leaves most of its leaf equal.
  const auto word = [](std::string_view v, std::size_t at) {
    std::uint64_t w;
    // memcpy reads from any alignment. The words are only tested for equality, so byte order does
    // not matter.
    std::memcpy(&w, v.data() + at, sizeof w);
    return w;
  };
  if (FromEnd) {
    while (n - k >= 8 && word(s, s.size() - k - 8) == word(t, t.size() - k - 8)) k += 8;
    while (k < n && s[s.size() - 1 - k] == t[t.size() - 1 - k]) ++k;
  } else {
    while (n - k >= 8 && word(s, k) == word(t, k)) k += 8;
    while (k < n && s[k] == t[k]) ++k;
  }
  return k;
}

// Walks both trees in step and counts characters until the first difference. It only opens a
// subtree when the two tops are not the same untouched node, and only reads bytes once both tops
// are leaves.
template <bool FromEnd>
std::size_t common_affix(const NodePtr& a, const NodePtr& b) {
  AffixCursor<FromEnd> x(a);
  AffixCursor<FromEnd> y(b);
  std::size_t chars = 0;
  while (!x.done() && !y.done()) {
    const TextNode* p = x.top();
    const TextNode* q = y.top();
    if (p == q && x.whole() && y.whole()) {
      chars += p->chars();
      x.skip();
      y.skip();
    } else if (!p->is_leaf() && (q->is_leaf() || x.unread() >= y.unread())) {
      x.expand();
    } else if (!q->is_leaf()) {
      y.expand();
    } else {
      const std::string_view s = x.unread_bytes();
      const std::string_view t = y.unread_bytes();
      std::size_t k = equal_bytes<FromEnd>(s, t);
      // Stopping short of the shorter part means a real mismatch. Otherwise one leaf is used up,
      // and since leaves hold whole code points, the equal bytes end on a boundary in both texts.
      const bool differ = k < std::min(s.size(), t.size());
      if (differ) {
        // Only whole code points count: back off to the start of the one the difference cuts.
        const auto cut = [&](std::size_t at) { return base::utf8::is_continuation(static_cast<unsigned char>(s[at])); };
        // Two characters can share some of their bytes. Read forward, C3 A9 and C3 A8 agree on C3,
        // and k drops from 1 to 0; read from the end, C3 A9 and C4 A9 agree on A9, and k drops to
        // 0 as well.
        if (FromEnd) {
          while (k > 0 && cut(s.size() - k)) --k;
        } else {
          while (k > 0 && (cut(k) || base::utf8::is_continuation(static_cast<unsigned char>(t[k])))) --k;
        }
      }
      chars += base::utf8::count_code_points(FromEnd ? s.substr(s.size() - k) : s.substr(0, k));
      if (differ) break;
      x.consume(k);
      y.consume(k);
    }
  }
  return chars;
}

// Expects pos + count to lie within n. go_on is shared by the whole recursion, so one false from
// the visitor stops the remaining siblings at every level; the count check also keeps empty chunks
// from being visited.
void visit_chunks(const TextNode* n, std::size_t pos, std::size_t count,
                  const std::function<bool(std::string_view)>& visit, bool& go_on) {
  if (!go_on || count == 0) return;
  if (n->is_leaf()) {
    const std::size_t from = n->byte_offset(pos);
    const std::size_t to = n->byte_offset(pos + count);
    go_on = visit(std::string_view(n->data()).substr(from, to - from));
    return;
  }
  const std::size_t left_chars = n->left()->chars();
  if (pos < left_chars) {
    // The range may straddle both children. With 10 characters on the left, pos 7 and count 5, the
    // left takes 3 and the right takes 2 from its start.
    const std::size_t taken = std::min(count, left_chars - pos);
    visit_chunks(n->left().get(), pos, taken, visit, go_on);
    visit_chunks(n->right().get(), 0, count - taken, visit, go_on);
  } else {
    visit_chunks(n->right().get(), pos - left_chars, count, visit, go_on);
  }
}

// Index just past the k-th '\n' (k >= 1, k <= newline count).
std::size_t index_after_newline(const TextNode* n, std::size_t k) {
  std::size_t offset = 0;
  while (!n->is_leaf()) {
    const std::size_t left_newlines = n->left()->newlines();
    // A k equal to the left count still goes left, because that newline is there; so k stays at
    // least 1 on the way down.
    if (k <= left_newlines) {
      n = n->left().get();
    } else {
      k -= left_newlines;
      offset += n->left()->chars();
      n = n->right().get();
    }
  }
  const std::string& data = n->data();
  // In "a\nbc\nd" with k = 2, the first find stops at 1 and the second at 4, which gives 5, the
  // index of 'd'.
  if (n->bytes() == n->chars()) {  // ASCII leaf: bytes are characters
    std::size_t at = 0;
    for (;; ++at, --k) {
      at = data.find('\n', at);
      if (k == 1) return offset + at + 1;
    }
  }
  std::size_t chars = 0;
  for (const char ch : data) {
    if (base::utf8::is_continuation(static_cast<unsigned char>(ch))) continue;
    // Counting before the test includes the newline itself, so the total is the index just past
    // it.
    ++chars;
    if (ch == '\n' && --k == 0) break;
  }
  return offset + chars;
}

// Verifies a subtree bottom-up: totals, heights, and sibling heights at most 1 apart. Passing
// nodes are marked, so a new tree that shares most nodes with a checked one costs only its new
// nodes.
void check_node(const TextNode* n) {
  if (n->checked()) return;
  const auto fail = [] { std::abort(); };
  if (n->is_leaf()) {
    const std::string& data = n->data();
    if (data.empty() || n->left() || n->right()) fail();
    if (n->bytes() != data.size() || n->chars() != base::utf8::count_code_points(data) ||
        n->newlines() != count_newlines(data)) {
      fail();
    }
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    for (std::size_t i = 0; i < data.size();) {
      const int length = base::utf8::sequence_length(p + i, data.size() - i);
      // A code point cut off at the end of the leaf fails too; the character lookups rely on each
      // leaf being decodable on its own.
      if (length <= 0) fail();
      i += static_cast<std::size_t>(length);
    }
    n->mark_checked();
    return;
  }
  const TextNode* l = n->left().get();
  const TextNode* r = n->right().get();
  if (!l || !r) fail();
  check_node(l);
  check_node(r);
  if (std::abs(l->height() - r->height()) > 1 || n->height() != 1 + std::max(l->height(), r->height()))
    fail();
  if (n->bytes() != l->bytes() + r->bytes() || n->chars() != l->chars() + r->chars() ||
      n->newlines() != l->newlines() + r->newlines()) {
    fail();
  }
  n->mark_checked();
}

}  // namespace

Text::Text() = default;

Text::Text(std::shared_ptr<const TextNode> root) : root_(std::move(root)) {
#ifndef NDEBUG
  check_invariants();  // every tree an edit makes, in debug builds
#endif
}

// The builder replaces invalid bytes, so the code that decodes leaves later does not have to
// handle malformed input.
Text::Text(std::string_view utf8_text) {
  TextBuilder builder;
  builder.append(utf8_text);
  root_ = builder.build().root_;
}

// The tui:: qualifier is needed because the member to_utf8 hides the free function of that name.
Text Text::from_u32(std::u32string_view s) { return Text(tui::to_utf8(s)); }

Index Text::size() const { return tree::chars(root_); }
std::size_t Text::byte_size() const { return tree::bytes(root_); }
std::size_t Text::newline_count() const { return tree::newlines(root_); }
std::size_t Text::line_count() const { return newline_count() + 1; }
int Text::tree_height() const { return tree::height(root_); }

std::size_t Text::max_leaf_bytes() { return tree::max_leaf_bytes(); }
void Text::set_max_leaf_bytes(std::size_t bytes) { tree::set_max_leaf_bytes(bytes); }

// The precondition i < size() also rules out the empty text, whose null root could not be
// dereferenced here.
char32_t Text::at(Index i) const {
  const TextNode* n = root_.get();
  while (!n->is_leaf()) {
    const std::size_t left_chars = n->left()->chars();
    if (i < left_chars) {
      n = n->left().get();
    } else {
      // From here i counts within the right subtree: with 10 characters on the left, index 12
      // becomes 2.
      i -= left_chars;
      n = n->right().get();
    }
  }
  const std::string_view data = n->data();
  const std::size_t b = n->byte_offset(i);
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + b);
  return base::utf8::decode(p, base::utf8::sequence_length(p, data.size() - b));
}

namespace {

// `bytes` (valid UTF-8) put in at `pos` inside the leaf there; none when it has no room.
NodePtr inserted_in_leaf(const NodePtr& root, Index pos, std::string_view bytes) {
  // Text larger than a whole leaf cannot fit, so the tree is not searched for it.
  if (bytes.empty() || bytes.size() > tree::max_leaf_bytes()) return nullptr;
  return tree::edit_in_leaf(root, pos, 0, bytes);
}

// Cuts the tree at pos and joins the halves around piece, whose nodes are taken over as they are.
NodePtr spliced(const NodePtr& root, Index pos, const NodePtr& piece) {
  auto [left, right] = tree::split(root, pos);
  return tree::join(tree::join(left, piece), right);
}

}  // namespace

Text Text::insert(Index pos, const Text& t) const {
  pos = std::min(pos, size());
  // Returning a copy keeps the same root, so same_tree() still holds after an insertion that
  // changes nothing.
  if (t.empty()) return *this;
  if (t.byte_size() <= tree::max_leaf_bytes()) {
    if (NodePtr edited = inserted_in_leaf(root_, pos, t.to_utf8())) return Text(edited);
  }
  return Text(spliced(root_, pos, t.root_));
}

Text Text::insert(Index pos, std::u32string_view s) const {
  // Encoding gives valid UTF-8 already: a typed character needs no tree of its own.
  pos = std::min(pos, size());
  const std::string bytes = tui::to_utf8(s);
  if (bytes.empty()) return *this;
  if (NodePtr edited = inserted_in_leaf(root_, pos, bytes)) return Text(edited);
  return Text(spliced(root_, pos, Text(bytes).root_));
}

Text Text::erase(Index pos, std::size_t count) const {
  pos = std::min(pos, size());
  // Subtracting from size() avoids computing pos + count, which would overflow for a count such as
  // npos.
  count = std::min(count, size() - pos);
  if (count == 0) return *this;
  if (NodePtr edited = tree::edit_in_leaf(root_, pos, count, {})) return Text(edited);
  // The single-leaf edit did not apply. Cut before the range, cut again after it, and join the
  // outer parts; the middle tree is dropped.
  auto [left, rest] = tree::split(root_, pos);
  auto [removed, right] = tree::split(rest, count);
  return Text(tree::join(left, right));
}

Text Text::substr(Index pos, std::size_t count) const {
  pos = std::min(pos, size());
  count = std::min(count, size() - pos);
  // Asking for the whole text hands back the same tree instead of splitting it.
  if (pos == 0 && count == size()) return *this;
  auto [left, rest] = tree::split(root_, pos);
  return Text(tree::split(rest, count).first);
}

Text Text::concat(const Text& other) const { return Text(tree::join(root_, other.root_)); }

std::string Text::to_utf8() const { return utf8(0, npos); }

std::string Text::utf8(Index pos, std::size_t count) const {
  std::string out;
  // The byte total is known without reading only for the whole text; a partial range grows as it
  // is appended.
  if (pos == 0 && count >= size()) out.reserve(byte_size());
  for_each_chunk(pos, count, [&out](std::string_view chunk) {
    out.append(chunk);
    return true;
  });
  return out;
}

std::u32string Text::to_u32() const { return u32(0, npos); }

std::u32string Text::u32(Index pos, std::size_t count) const {
  std::u32string out;
  pos = std::min(pos, size());
  // One slot per code point is exact here, so the appends below need no further allocation.
  out.reserve(std::min(count, size() - pos));
  for_each_chunk(pos, count, [&out](std::string_view chunk) {
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    for (std::size_t i = 0; i < chunk.size();) {
      const std::size_t ascii_end = base::utf8::skip_ascii(p, i, chunk.size());
      // ASCII bytes equal their code points, so a run is widened straight into the output; only
      // the other sequences need decoding.
      out.append(p + i, p + ascii_end);
      i = ascii_end;
      if (i == chunk.size()) break;
      const int length = base::utf8::sequence_length(p + i, chunk.size() - i);
      out.push_back(base::utf8::decode(p + i, length));
      i += static_cast<std::size_t>(length);
    }
    return true;
  });
  return out;
}

Index Text::line_start(std::size_t row) const {
  // Row r begins behind the r-th newline. Clamping to the newline count sends a text without
  // newlines to row 0, so the null root of an empty text is not descended into.
  row = std::min(row, newline_count());
  return row == 0 ? 0 : index_after_newline(root_.get(), row);
}

Index Text::line_end(std::size_t row) const {
  // The last row has no closing newline, so it ends with the text, as does a row past the end.
  if (row >= newline_count()) return size();
  return index_after_newline(root_.get(), row + 1) - 1;
}

std::size_t Text::row_of(Index i) const {
  i = std::min(i, size());
  const TextNode* n = root_.get();
  std::size_t row = 0;
  while (n && !n->is_leaf()) {
    const std::size_t left_chars = n->left()->chars();
    // An index on the border goes right, so i == size() ends in the last leaf with all its
    // characters in front of it.
    if (i < left_chars) {
      n = n->left().get();
    } else {
      i -= left_chars;
      row += n->left()->newlines();
      n = n->right().get();
    }
  }
  if (n) {
    const std::string_view data = n->data();
    // Only newlines before i count, so a '\n' belongs to the row it closes: in "ab\ncd", index 2
    // is in row 0 and index 3 in row 1.
    row += count_newlines(data.substr(0, n->byte_offset(i)));
  }
  return row;
}

std::u32string Text::line(std::size_t row) const {
  const Index start = line_start(row);
  return u32(start, line_end(row) - start);
}

void Text::for_each_chunk(Index pos, std::size_t count,
                          const std::function<bool(std::string_view)>& visit) const {
  pos = std::min(pos, size());
  count = std::min(count, size() - pos);
  bool go_on = true;
  if (root_) visit_chunks(root_.get(), pos, count, visit, go_on);
}

std::size_t Text::common_prefix_length(const Text& other) const { return common_affix<false>(root_, other.root_); }

std::size_t Text::common_suffix_length(const Text& other) const { return common_affix<true>(root_, other.root_); }

bool Text::operator==(const Text& other) const {
  if (root_ == other.root_) return true;
  // Both totals sit in the roots, so texts of different length are told apart without reading a
  // leaf.
  if (byte_size() != other.byte_size() || size() != other.size()) return false;
  LeafCursor a(root_);
  LeafCursor b(other.root_);
  std::string_view x = a.current();
  std::string_view y = b.current();
  while (!x.empty() && !y.empty()) {
    // Equal texts may be cut into leaves differently, so each round compares only the shorter
    // remainder. "abc", "de" against "ab", "cde" takes rounds of 2, 1 and 2 bytes.
    const std::size_t n = std::min(x.size(), y.size());
    // Chunks both trees share need no reading: after an edit that is all but a few.
    if (x.data() != y.data() && std::memcmp(x.data(), y.data(), n) != 0) return false;
    x.remove_prefix(n);
    y.remove_prefix(n);
    if (x.empty()) {
      a.next();
      x = a.current();
    }
    if (y.empty()) {
      b.next();
      y = b.current();
    }
  }
  return x.empty() && y.empty();
}

void Text::check_invariants() const {
  if (root_) check_node(root_.get());
}

std::string to_utf8(std::u32string_view s) { return base::to_utf8(s); }
std::u32string to_u32(std::string_view utf8) { return base::to_u32(utf8); }

}  // namespace tui

// TextBuilder: validates appended UTF-8 on the fly, packs it into full leaves and
// builds a balanced tree over them at the end.
#include <algorithm>
#include <vector>

#include "base/utf8.h"
#include "tui/text/text.h"
#include "tui/text/text_tree.h"

namespace tui {

struct TextBuilder::Impl {
  std::vector<NodePtr> leaves;
  std::string leaf;     // the leaf being filled
  std::string pending;  // start of a code point split between two pieces
  std::size_t limit = 0;
  bool replaced = false;  // some input was not UTF-8

  Impl() { start_leaf(); }

  void start_leaf() {
    // A code point adds at most 4 bytes, so a leaf is closed once it could overflow.
    limit = tree::max_leaf_bytes() - 3;
    leaf.clear();
    leaf.reserve(limit + 3);
  }

  void close_leaf() {
    if (leaf.empty()) return;
    leaves.push_back(tree::make_leaf(std::move(leaf)));
    leaf = std::string();
    start_leaf();
  }

  void add(const char* p, std::size_t n) {
    leaf.append(p, n);
    if (leaf.size() >= limit) close_leaf();
  }

  void add_replacement() {
    replaced = true;
    std::string r;
    base::utf8::append(r, base::utf8::REPLACEMENT);
    add(r.data(), r.size());
  }

  // Completes a code point left over from the previous piece; returns bytes of s used.
  std::size_t finish_pending(std::string_view s) {
    std::size_t used = 0;
    while (!pending.empty() && used < s.size()) {
      pending.push_back(s[used++]);
      const int length = base::utf8::sequence_length(
          reinterpret_cast<const unsigned char*>(pending.data()), pending.size());
      if (length < 0) continue;
      if (length > 0) {
        add(pending.data(), pending.size());
        pending.clear();
        break;
      }
      const std::string rest = pending.substr(1);
      pending.clear();
      add_replacement();
      feed(rest);
    }
    return used;
  }

  void feed(std::string_view s) {
    const std::size_t used = finish_pending(s);
    if (!pending.empty()) return;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t run = used;  // start of the valid bytes not yet copied into the leaf
    std::size_t i = used;
    while (i < n) {
      if (p[i] < 0x80) {
        i = base::utf8::skip_ascii(p, i, std::min(n, i + (limit - leaf.size() - (i - run))));
      } else {
        const int length = base::utf8::sequence_length(p + i, n - i);
        if (length > 0) {
          i += static_cast<std::size_t>(length);
        } else {
          add(s.data() + run, i - run);
          if (length < 0) {
            pending.assign(s.data() + i, n - i);
            return;
          }
          add_replacement();
          run = ++i;
          continue;
        }
      }
      if (leaf.size() + (i - run) >= limit) {
        add(s.data() + run, i - run);
        run = i;
      }
    }
    add(s.data() + run, n - run);
  }
};

TextBuilder::TextBuilder() : impl_(std::make_unique<Impl>()) {}
TextBuilder::~TextBuilder() = default;
TextBuilder::TextBuilder(TextBuilder&&) noexcept = default;
TextBuilder& TextBuilder::operator=(TextBuilder&&) noexcept = default;

void TextBuilder::append(std::string_view utf8_piece) { impl_->feed(utf8_piece); }

bool TextBuilder::saw_invalid_utf8(bool at_end) const {
  return impl_->replaced || (at_end && !impl_->pending.empty());
}

Text TextBuilder::build() {
  if (!impl_->pending.empty()) {
    impl_->pending.clear();
    impl_->add_replacement();
  }
  impl_->close_leaf();
  std::vector<NodePtr> leaves = std::move(impl_->leaves);
  impl_ = std::make_unique<Impl>();
  return Text(tree::build_balanced(leaves.begin(), leaves.end()));
}

}  // namespace tui

#pragma once
// Text: an immutable, structurally shared rope of UTF-8 chunks.
// Copies are O(1); edits return a new Text sharing every untouched chunk (O(log n)).
// All positions are code-point indexes; rows and columns count from 0.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tui {

using Index = std::size_t;  // code-point index into a Text

class TextNode;  // private tree node (text.cpp)

class Text {
 public:
  Text();
  explicit Text(std::string_view utf8);        // invalid bytes become U+FFFD
  static Text from_u32(std::u32string_view s);

  Index size() const;                 // code points
  std::size_t byte_size() const;      // UTF-8 bytes
  bool empty() const { return size() == 0; }
  std::size_t line_count() const;     // number of '\n' + 1
  std::size_t newline_count() const;

  char32_t at(Index i) const;         // precondition: i < size()

  [[nodiscard]] Text insert(Index pos, const Text& t) const;
  [[nodiscard]] Text insert(Index pos, std::u32string_view s) const;
  [[nodiscard]] Text erase(Index pos, std::size_t count) const;   // count clamped to the end
  [[nodiscard]] Text substr(Index pos, std::size_t count = npos) const;
  [[nodiscard]] Text concat(const Text& other) const;

  std::string to_utf8() const;
  std::string utf8(Index pos, std::size_t count) const;
  std::u32string to_u32() const;
  std::u32string u32(Index pos, std::size_t count) const;

  // Lines: row r spans [line_start(r), line_end(r)); line_end excludes the '\n'.
  Index line_start(std::size_t row) const;   // row clamped to the last row
  Index line_end(std::size_t row) const;
  std::size_t row_of(Index i) const;          // row holding index i (i may equal size())
  std::u32string line(std::size_t row) const;

  // Visits the UTF-8 chunks covering [pos, pos+count) in order; stop by returning false.
  void for_each_chunk(Index pos, std::size_t count,
                      const std::function<bool(std::string_view)>& visit) const;

  // Same content; O(1) when both share the same tree.
  bool operator==(const Text& other) const;
  bool same_tree(const Text& other) const { return root_ == other.root_; }

  // Characters both texts share at their start or at their end. Subtrees the two trees share
  // are skipped whole, so after an edit this costs about the depth of the tree.
  std::size_t common_prefix_length(const Text& other) const;
  std::size_t common_suffix_length(const Text& other) const;

  // Aborts on a broken tree. Debug builds run it on every tree an edit makes; subtrees that
  // passed before are not walked again.
  void check_invariants() const;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Largest leaf chunk in bytes (at least 4). Tests lower it to get deep trees from short texts;
  // it applies to Texts built afterwards.
  static std::size_t max_leaf_bytes();
  static void set_max_leaf_bytes(std::size_t bytes);
  int tree_height() const;  // -1 for the empty text; for tests and benchmarks

 private:
  explicit Text(std::shared_ptr<const TextNode> root);
  std::shared_ptr<const TextNode> root_;
  friend class TextBuilder;
};

// Builds a Text from UTF-8 pieces appended in order, without holding the whole
// input twice in memory (used when reading large files).
class TextBuilder {
 public:
  TextBuilder();
  ~TextBuilder();
  TextBuilder(TextBuilder&&) noexcept;
  TextBuilder& operator=(TextBuilder&&) noexcept;
  void append(std::string_view utf8);  // pieces may split a code point; invalid bytes become U+FFFD
  // True once the input so far held bytes that are not UTF-8; a code point left unfinished at
  // the end counts only when `at_end` says the input is complete.
  bool saw_invalid_utf8(bool at_end = false) const;
  Text build();                        // leaves the builder empty

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::string to_utf8(std::u32string_view s);
std::u32string to_u32(std::string_view utf8);  // invalid bytes become U+FFFD

}  // namespace tui

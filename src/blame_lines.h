#pragma once
// The blame column's texts, one per line of the saved file.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plok {

// One blame text per line, held compactly: the lines of one commit share their text, and copies
// share everything, so publishing the list or keeping it for the next cycle copies no line.
class BlameLines {
 public:
  BlameLines() = default;
  BlameLines(std::initializer_list<std::string> lines);

  std::size_t size() const { return table_ ? table_->text_of_line.size() : 0; }
  bool empty() const { return size() == 0; }
  const std::string& operator[](std::size_t line) const { return table_->texts[table_->text_of_line[line]]; }
  // Characters of the longest text.
  std::size_t widest() const { return table_ ? table_->widest : 0; }
  void clear() { table_.reset(); }

  // Builds a list line by line.
  class Builder {
   public:
    void add(std::string text);
    BlameLines build() &&;

   private:
    std::vector<std::string> texts_;
    std::vector<std::uint32_t> text_of_line_;
    std::unordered_map<std::string, std::uint32_t> known_;
    std::size_t widest_ = 0;
  };

 private:
  struct Table {
    std::vector<std::string> texts;
    std::vector<std::uint32_t> text_of_line;
    std::size_t widest = 0;
  };
  explicit BlameLines(std::shared_ptr<const Table> table) : table_(std::move(table)) {}
  std::shared_ptr<const Table> table_;
};

}  // namespace plok

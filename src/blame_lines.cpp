/*
 * Collects one text per line, storing each distinct text once, and moves the result into a table
 * that later copies share and cannot change.
 */
#include "blame_lines.h"

#include <algorithm>
#include <utility>

#include "base/utf8.h"

namespace plok {

BlameLines::BlameLines(std::initializer_list<std::string> lines) {
  Builder builder;
  for (const std::string& line : lines) builder.add(line);
  *this = std::move(builder).build();
}

void BlameLines::Builder::add(std::string text) {
  const auto [known, added] = known_.try_emplace(std::move(text), static_cast<std::uint32_t>(texts_.size()));
  if (added) {
    texts_.push_back(known->first);
    widest_ = std::max(widest_, base::utf8::count_code_points(known->first));
  }
  text_of_line_.push_back(known->second);
}

BlameLines BlameLines::Builder::build() && {
  auto table = std::make_shared<Table>();
  table->texts = std::move(texts_);
  table->text_of_line = std::move(text_of_line_);
  table->widest = widest_;
  return BlameLines(std::move(table));
}

}  // namespace plok

/*
 * Turns "\r\n" and lone "\r" into "\n" block by block; after_cr_ remembers a "\r" that ended a
 * block, so a "\n" opening the next one is dropped.
 */
#include "util/files/line_end_normalizer.h"

namespace plok {

std::string_view LineEndNormalizer::normalize(std::string_view block) {
  if (after_cr_ && !block.empty()) {
    after_cr_ = false;
    if (block.front() == '\n') block.remove_prefix(1);
  }
  std::size_t cr = block.find('\r');
  if (cr == std::string_view::npos) return block;

  out_.clear();
  std::size_t pos = 0;
  while (cr != std::string_view::npos) {
    out_.append(block, pos, cr - pos);
    out_.push_back('\n');
    pos = cr + 1;
    if (pos == block.size()) {
      after_cr_ = true;
    } else if (block[pos] == '\n') {
      ++pos;
    }
    cr = block.find('\r', pos);
  }
  out_.append(block, pos);
  // The view points into out_, so a later call may overwrite it.
  return out_;
}

}  // namespace plok

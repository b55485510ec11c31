#pragma once
// Turns CR LF and lone CR into LF in text fed block by block; a CR at the end of one block
// pairs with an LF at the start of the next.
#include <string>
#include <string_view>

namespace plok {

class LineEndNormalizer {
 public:
  // The block with its line ends normalised. The view stays valid until the next call; it is
  // the input itself when nothing had to change.
  std::string_view normalize(std::string_view block);

 private:
  std::string out_;
  bool after_cr_ = false;  // the previous block ended in CR
};

}  // namespace plok

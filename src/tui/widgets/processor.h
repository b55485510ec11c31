#pragma once
// Line processors: per-line transformations of the fragments before display. Each one sees the
// fragments the one before produced and the source-to-display column mapping built so far.
// Positions are character indexes in the line's fragments.
#include <functional>
#include <memory>
#include <vector>

#include "tui/style/fragment.h"
#include "tui/text/buffer.h"

namespace tui {

using PositionMapping = std::function<std::size_t(std::size_t)>;

struct TransformationInput {
  const Buffer& buffer;
  const Document& document;
  std::size_t lineno;
  const PositionMapping& source_to_display;  // source column -> column in `fragments`
  const Fragments& fragments;
  int width = 0;
  int height = 0;
};

struct Transformation {
  Fragments fragments;
  // Between this processor's input and output positions; empty means unchanged positions.
  PositionMapping source_to_display;
  PositionMapping display_to_source;
};

class Processor {
 public:
  virtual ~Processor();
  virtual Transformation apply_transformation(const TransformationInput& input) const = 0;
};

using ProcessorPtr = std::shared_ptr<const Processor>;

}  // namespace tui

#pragma once
// Line processors: per-line transformations of the fragments before display. Each one sees the
// fragments the one before produced and the source-to-display column mapping built so far.
// Positions are character indexes in the line's fragments.
//
// A long line may be processed a piece at a time; then the fragments hold the piece, from a
// source column on, and the processor finds what it needs beyond them in the document.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  // On a piece of a long line: its first source column, and the display cells left of it (as
  // the processors count them: before control characters are shown in caret notation).
  // `source_to_display` then maps columns counted from `slice_start` to positions in `fragments`.
  bool is_piece = false;
  std::size_t slice_start = 0;
  int slice_start_cell = 0;
  // Where the line starts in the document and how long it is, when the caller knows: finding
  // a line in the text is a walk down its tree that every processor would repeat.
  std::optional<Index> line_start = std::nullopt;
  std::optional<std::size_t> line_length = std::nullopt;

  // Position in `fragments` of a source column of the line; none before the piece. Positions
  // past the piece's end are at or after its length.
  std::optional<std::size_t> position_of_column(std::size_t column) const {
    if (column < slice_start) return std::nullopt;
    return source_to_display(column - slice_start);
  }
};

struct Transformation {
  Fragments fragments;
  // Between this processor's input and output positions; empty means unchanged positions.
  PositionMapping source_to_display;
  PositionMapping display_to_source;
  // The input stands as it came: a processor with nothing to mark copies no fragments.
  bool identity = false;

  static Transformation unchanged() {
    Transformation t;
    t.identity = true;
    return t;
  }
};

class Processor {
 public:
  virtual ~Processor();
  virtual Transformation apply_transformation(const TransformationInput& input) const = 0;

  // All it reads to process the whole line `lineno` besides the fragments it is given (and the
  // line's text, which they hold): a line whose fragments and keys are as in an earlier frame is
  // then drawn as it was. None: it cannot tell, and its lines are processed every frame.
  virtual std::optional<std::u32string> line_key(const Document&, std::size_t) const { return std::nullopt; }

  // Whether it gives the same characters on a piece of a line as on the whole line there. Such a
  // processor makes of each character something just as wide, but for the characters it widens.
  virtual bool works_on_pieces() const { return false; }
  virtual std::u32string_view widened_characters() const { return {}; }
  // What a widened character becomes where it starts at display cell `column` of the line.
  virtual std::u32string widen(char32_t c, int) const { return std::u32string(1, c); }
};

using ProcessorPtr = std::shared_ptr<const Processor>;

}  // namespace tui

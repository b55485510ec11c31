#pragma once
// The object stream that holds a saved grid: one-byte codes run on a value stack, with marks and
// a memo of numbered values. Writing follows one fixed layout; reading accepts any stream of the
// same codes that builds a list of lists of cells, and nothing else.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "extras/paint/paint_cell.h"

namespace plok::paint {

// Why a stream or a paint file was refused.
class PaintFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The class every saved cell names: a module path and a class name. They are part of the file
// format, not names of this code: every paint file holds them, so they stay as they are whatever
// the code is called.
inline constexpr std::string_view CELL_CLASS_MODULE = "util.super_important_modules.module3";
inline constexpr std::string_view CELL_CLASS_NAME = "Cell";

// Grids larger than this are refused: a board is one terminal screen.
inline constexpr std::size_t MAX_GRID_CELLS = 1'000'000;

// More than a board at the cell cap takes written out; a small file cannot unpack into more.
inline constexpr std::size_t MAX_UNPACKED_BYTES = std::size_t{64} << 20;

std::string write_object_stream(const Grid& grid);

// Gives the stream a piece at a time; an empty piece ends it.
using StreamSource = std::function<std::string_view()>;

// Throws PaintFormatError with the reason. Reads a piece at a time and refuses content as soon as
// it holds more than a board at the cell cap needs (values, marks, memo entries, text lengths),
// so time and memory stay bounded by that cap, whatever the stream's size.
Grid read_object_stream(const StreamSource& source);
Grid read_object_stream(std::string_view stream);

}  // namespace plok::paint

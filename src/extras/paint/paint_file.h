#pragma once
// Paint files on disk: the saved board (".paint"), the text import and the text export.
#include <optional>
#include <string>
#include <string_view>

#include "extras/paint/paint_cell.h"

namespace plok::paint {

// A path ending in ".paint" or ".paint.txt", exactly so (capitals do not count).
bool is_paint_file_name(std::string_view path);

// A saved board: bzip2 (level 9) around the object stream.
std::string encode_paint_file(const Grid& grid);
Grid decode_paint_file(std::string_view bytes);  // throws PaintFormatError

// A text picture: one row per line, as wide as the first line and its line end; the block
// character becomes a BLACK cell, a blank a WHITE one, anything else a BLACK cell holding it.
// Throws PaintFormatError when the text is not UTF-8.
Grid import_text(std::string_view bytes);

// The inked part of the board as text, one line per row.
std::string export_text(const Grid& grid);

// What a board file at `path` holds: a ".paint" file read as a saved board, any other path
// imported as text. nullopt when nothing is there, or only an empty file. Throws PaintFormatError with the reason when
// the file cannot be read or is refused.
std::optional<Grid> load_board_file(const std::string& path);

// Where the board is saved: an imported text's path without its ".txt".
std::string board_save_path(const std::string& path);

// Both write safely (a failure leaves the old file as it was).
// The reason a save failed.
std::optional<std::string> save_board(const std::string& save_path, const Grid& grid);
// Saves first, then writes the text to `save_path` + ".txt"; on failure, which of the two files
// could not be written and why.
struct WriteFailure {
  std::string path;
  std::string reason;
};
std::optional<WriteFailure> export_board(const std::string& save_path, const Grid& grid);

// load_board_file, but a refused file ends the process with status 1 and the reason on standard
// error; for opening the board before the screen starts.
std::optional<Grid> load_board_file_or_exit(const std::string& path);

}  // namespace plok::paint

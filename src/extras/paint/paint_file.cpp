/*
 * Moves boards between memory and disk in two forms: a compressed object stream that keeps colours
 * and characters, and plain text. Loading picks the decoder by the path's ending and reports
 * refused content by throwing PaintFormatError, whereas saving returns its failure as a value.
 * Sizes are checked before large buffers or grids are built. An export writes the saved board
 * first and the text second, so a text file is written only after its board was.
 */
#include "extras/paint/paint_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "base/utf8.h"
#include "extras/paint/paint_bzip2.h"
#include "extras/paint/paint_object_stream.h"
#include "util/files/safe_file_write.h"
#include "util/system/unique_fd.h"

namespace plok::paint {
namespace {

constexpr std::string_view PAINT_ENDING = ".paint";
constexpr std::string_view TEXT_ENDING = ".txt";

bool ends_with(std::string_view s, std::string_view end) { return s.size() >= end.size() && s.ends_with(end); }

[[noreturn]] void reject_errno(int error) { throw PaintFormatError(std::strerror(error)); }

// The whole file, refusing what no board could need.
std::string read_bytes(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the regular-file
  // test below then refuses it. That test uses the descriptor, so it describes the very file being
  // read.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) reject_errno(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) reject_errno(errno);
  if (!S_ISREG(info.st_mode)) throw PaintFormatError("not a regular file");
  if (static_cast<std::size_t>(info.st_size) > MAX_UNPACKED_BYTES) throw PaintFormatError("the file is too large");
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) reject_errno(errno);
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked again while reading, since the file may grow after fstat reported its size.
    if (bytes.size() > MAX_UNPACKED_BYTES) throw PaintFormatError("the file is too large");
  }
}

// Takes the next line off the front of `rest`; its end ("\n", "\r\n" or "\r") is dropped.
std::string_view take_line(std::string_view& rest) {
  const std::size_t end = rest.find_first_of("\r\n");
  const std::string_view line = rest.substr(0, end);
  // Without a line end the rest is used up. For "a\r\nb", end is 1 and next goes from 2 to 3, so
  // the pair counts as one line end and "b" remains.
  std::size_t next = end == std::string_view::npos ? rest.size() : end + 1;
  if (end != std::string_view::npos && rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
  rest.remove_prefix(next);
  return line;
}

// A line end at the very end opens no further line: "a\nb\n" counts 2, while "a\n\nb" counts 3.
std::size_t count_lines(std::string_view text) {
  std::size_t lines = 0;
  while (!text.empty()) {
    take_line(text);
    ++lines;
  }
  return lines;
}

// At most `count` characters from the front of well-formed UTF-8, so a long line is never decoded whole.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  std::size_t characters = 0;
  for (; end < text.size(); ++end) {
    if (base::utf8::is_continuation(static_cast<unsigned char>(text[end]))) continue;
    // Stops at the first byte of the next character, so the last one taken keeps its continuation
    // bytes.
    if (characters == count) break;
    ++characters;
  }
  return text.substr(0, end);
}

// The grid's width: the first line's characters and one column for its end.
std::size_t import_width(std::string_view text) {
  return base::utf8::count_code_points(take_line(text)) + 1;
}

Cell imported_cell(char32_t c) {
  if (base::to_utf8(c) == BLOCK) return Cell{Color::BLACK, ""};
  if (c == U' ') return Cell{Color::WHITE, ""};
  return Cell{Color::BLACK, base::to_utf8(c)};
}

bool is_inked(const Cell& cell) { return (!cell.ch.empty() && cell.ch != " ") || cell.color != Color::WHITE; }

}  // namespace

bool is_paint_file_name(std::string_view path) {
  return ends_with(path, PAINT_ENDING) || ends_with(path, std::string(PAINT_ENDING) + std::string(TEXT_ENDING));
}

std::string encode_paint_file(const Grid& grid) { return bzip2_compress(write_object_stream(grid)); }

// Unpacked pieces are pulled as the reader asks for them. The lambda refers to `unpacked`, which
// lives until the reader has finished.
Grid decode_paint_file(std::string_view bytes) {
  Bzip2Pipe unpacked(bytes);
  return read_object_stream([&unpacked] { return unpacked.next(); });
}

Grid import_text(std::string_view bytes) {
  // This has to come first, since the counting and cutting below rely on well-formed UTF-8.
  if (!base::utf8::is_valid(bytes)) throw PaintFormatError("the text is not UTF-8");
  // Sized before anything of that size is made: a short text can describe a huge grid.
  const std::size_t height = count_lines(bytes);
  if (height == 0) return {};
  const std::size_t width = import_width(bytes);
  // Dividing avoids the overflow that height * width could have. The width is at least 1, even
  // when the first line is empty.
  if (height > MAX_GRID_CELLS / width) throw PaintFormatError("the text is too large");
  Grid grid(height, Row(width));
  std::string_view rest = bytes;
  // The first line sets the width for all rows. With "ab" first, the width is 3: a following
  // "abcd" is cut to "ab", a shorter line leaves default cells, and the last column is never
  // filled from the text.
  for (Row& row : grid) {
    const std::u32string line = base::to_u32(first_characters(take_line(rest), width - 1));
    for (std::size_t x = 0; x + 1 < width && x < line.size(); ++x) row[x] = imported_cell(line[x]);
  }
  return grid;
}

std::string export_text(const Grid& grid) {
  // The left edge starts at half the width, so ink beginning further right keeps a margin: in 80
  // columns, ink from column 50 is exported after ten blanks. On a blank board of 24 rows, top
  // stays 24 and bottom 0, so no line is written.
  int left = grid_width(grid) / 2;
  int top = grid_height(grid);
  int right = 0;
  int bottom = 0;
  for (int y = 0; y < grid_height(grid); ++y) {
    for (int x = 0; x < static_cast<int>(grid[y].size()); ++x) {
      if (!is_inked(grid[y][x])) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  std::string out;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right && x < static_cast<int>(grid[y].size()); ++x) {
      const Cell& cell = grid[y][x];
      // A character wins over the cell's colour, which the text cannot hold; only a coloured cell
      // without a character becomes a block.
      if (!cell.ch.empty() && cell.ch != " ") {
        out += cell.ch;
      } else {
        out += cell.color == Color::WHITE ? std::string_view(" ") : BLOCK;
      }
    }
    out += '\n';
  }
  return out;
}

std::optional<Grid> load_board_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // Only a missing file counts as a new board; other errors, such as a forbidden directory, are
    // refused with their reason.
    if (errno == ENOENT) return std::nullopt;
    reject_errno(errno);
  }
  const std::string bytes = read_bytes(path);
  // An empty file (made by touch, say) holds no drawing yet: start a new board as for a missing one.
  if (bytes.empty()) return std::nullopt;
  if (ends_with(path, PAINT_ENDING)) return decode_paint_file(bytes);
  return import_text(bytes);
}

std::string board_save_path(const std::string& path) {
  // Expects a path that is_paint_file_name accepts, because the last four characters are cut
  // without being compared: "a.paint.txt" becomes "a.paint". The std::min keeps the subtraction
  // from wrapping on shorter paths.
  return ends_with(path, PAINT_ENDING) ? path : path.substr(0, path.size() - std::min(path.size(), TEXT_ENDING.size()));
}

std::optional<std::string> save_board(const std::string& save_path, const Grid& grid) {
  if (auto error = write_bytes_safely(save_path, encode_paint_file(grid))) return error->text();
  return std::nullopt;
}

std::optional<WriteFailure> export_board(const std::string& save_path, const Grid& grid) {
  if (auto error = save_board(save_path, grid)) return WriteFailure{save_path, *error};
  const std::string text_path = save_path + std::string(TEXT_ENDING);
  if (auto error = write_bytes_safely(text_path, export_text(grid))) return WriteFailure{text_path, error->text()};
  return std::nullopt;
}

std::optional<Grid> load_board_file_or_exit(const std::string& path) {
  try {
    return load_board_file(path);
  } catch (const PaintFormatError& error) {
    std::cerr << "Cannot open paint file '" << path << "': " << error.what() << std::endl;
    // _Exit runs no exit handlers and flushes no streams, so buffered C output is written out by
    // hand first.
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

}  // namespace plok::paint

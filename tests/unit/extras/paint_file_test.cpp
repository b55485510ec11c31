/*
 * Pins down the saved form of a board byte by byte: the object stream made from a grid, the bzip2
 * layer around it and the file names that go with it, then import and export as plain text.
 * Expected streams are put together from small builders, so the writer is compared with bytes it
 * did not produce itself. Memo numbers follow the order of the stores, so a cell written in full
 * has to come before the short cells that fetch from it. Input that breaks the format must end in
 * PaintFormatError.
 */
#include "extras/paint/paint_file.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "base/utf8.h"
#include "extras/paint/paint_bzip2.h"
#include "extras/paint/paint_object_stream.h"

namespace plok::paint {
namespace {

// Takes int because values above 127 would be a narrowing error in a list of signed char.
// Appending byte by byte also keeps zero bytes, at which a C string would end.
std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (const int x : bytes) s.push_back(static_cast<char>(x));
  return s;
}

// The length has one byte, so the text may have at most 255 bytes; a longer one would get a wrong
// length without any error. "Cell" becomes 0x8C, 4 and its four letters.
std::string short_text(const std::string& text) { return b({0x8C, static_cast<int>(text.size())}) + text; }

// The first cell of a stream: the class written in full, then its state in full.
std::string first_white_cell() {
  // Nine values are stored in the memo here, in this order: unit name, class name, class, cell,
  // map and the four texts. With the grid and the first row stored before them, they get numbers 2
  // to 10.
  return short_text("util.super_important_modules.module3") + b({0x94}) + short_text("Cell") + b({0x94}) +
         b({0x93, 0x94}) +                    // class by name, memo store
         b({0x29, 0x81, 0x94, 0x7D, 0x94}) +  // empty record, new object, memo; empty map, memo
         b({0x28}) + short_text("color") + b({0x94}) + short_text("#fff") + b({0x94}) + short_text("char") +
         b({0x94}) + short_text("") + b({0x94}) + b({0x75, 0x62});
}

// A later white cell: class, "color", "#fff", "char" and "" all fetched from the memo.
std::string later_white_cell(int class_memo, int first_text_memo) {
  // The first cell stores its four texts one after another, so the number of the first gives the
  // other three: 7 leads to 8, 9 and 10.
  const int t = first_text_memo;
  return b({0x68, class_memo, 0x29, 0x81, 0x94, 0x7D, 0x94, 0x28, 0x68, t, 0x68, t + 1, 0x68, t + 2, 0x68, t + 3,
            0x75, 0x62});
}

// Stores nothing in the memo, so unit, name and state can be swapped freely without renumbering.
// The state is a run of keys, each followed by its value.
std::string cell_with(const std::string& unit, const std::string& name, const std::string& state) {
  return short_text(unit) + short_text(name) + b({0x93, 0x29, 0x81, 0x7D, 0x28}) + state + b({0x75, 0x62});
}
const std::string UNIT = "util.super_important_modules.module3";
const std::string WHITE_STATE = short_text("color") + short_text("#fff") + short_text("char") + short_text("");

std::string one_cell_grid(const std::string& cell) {
  // The first 0x61 appends the cell to the row, the second appends the row to the grid. There is
  // no frame header.
  return b({0x80, 0x04, 0x5D, 0x5D}) + cell + b({0x61, 0x61, 0x2E});
}

// Every saved file names the cell class by this path: renaming the code must leave it alone.
TEST(ObjectStream, CellClassPathIsPartOfTheFormat) {
  EXPECT_EQ(CELL_CLASS_MODULE, "util.super_important_modules.module3");
  EXPECT_EQ(CELL_CLASS_NAME, "Cell");
  // The constants alone would not show that the writer uses them, so the path is also looked for
  // in the bytes written.
  EXPECT_NE(write_object_stream(blank_grid(1, 1)).find(short_text(UNIT) + b({0x94}) + short_text("Cell")),
            std::string::npos);
}

TEST(ObjectStream, TwoRowsOfThreeWhiteCellsGiveTheseExactBytes) {
  // Memo: 0 grid, 1 first row, 2 unit name, 3 class name, 4 class, 5 cell, 6 map, 7 "color",
  // 8 "#fff", 9 "char", 10 "", then two numbers (cell, map) per later cell, 15 the second row.
  const std::string content = b({0x5D, 0x94, 0x28}) +                                  // grid, mark
                              b({0x5D, 0x94, 0x28}) + first_white_cell() +              // row 1
                              later_white_cell(4, 7) + later_white_cell(4, 7) + b({0x65}) +
                              b({0x5D, 0x94, 0x28}) + later_white_cell(4, 7) +          // row 2
                              later_white_cell(4, 7) + later_white_cell(4, 7) + b({0x65}) +
                              b({0x65, 0x2E});                                          // rows, end
  // The first cell takes 81 bytes, the five later ones 18 each, and the list codes, marks and end
  // 13: 81 + 90 + 13 = 184. This checks the builders before their result is used as the
  // expectation.
  ASSERT_EQ(content.size(), 184u);
  // The frame length is eight bytes, lowest first, so a content below 256 bytes fills only the
  // first of them.
  const std::string expected = b({0x80, 0x04, 0x95, 184, 0, 0, 0, 0, 0, 0, 0}) + content;
  EXPECT_EQ(write_object_stream(blank_grid(2, 3)), expected);
  EXPECT_EQ(read_object_stream(expected), blank_grid(2, 3));
}

TEST(ObjectStream, OneRowOfOneCellUsesAppendInsteadOfMarks) {
  // A list of a single item has no mark: the cell and then the row are each added by 0x61.
  const std::string content = b({0x5D, 0x94, 0x5D, 0x94}) + first_white_cell() + b({0x61, 0x61, 0x2E});
  const std::string expected = b({0x80, 0x04, 0x95, static_cast<int>(content.size()), 0, 0, 0, 0, 0, 0, 0}) + content;
  EXPECT_EQ(write_object_stream(blank_grid(1, 1)), expected);
}

std::string repeated(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// A list longer than one item goes in batches of up to 1000 between mark and append marked, its
// last batch too. The whole content stays under one frame here.
TEST(ObjectStream, ListsOver1000ItemsEndWithAMarkedBatchEvenOfOneItem) {
  // In all three cases the grid is memo 0 and the first row memo 1, so the class stays at 4 and
  // the texts start at 7.
  const std::string later = later_white_cell(4, 7);
  // The cell written in full counts towards the batch: 1 + 999 = 1000.
  const std::string batch_of_1000 = b({0x28}) + first_white_cell() + repeated(later, 999) + b({0x65});
  const std::string more_1000 = b({0x28}) + repeated(later, 1000) + b({0x65});
  const std::string last_of_1 = b({0x28}) + later + b({0x65});
  const std::string row_1001 = b({0x5D, 0x94}) + batch_of_1000 + last_of_1;
  const std::string row_2001 = b({0x5D, 0x94}) + batch_of_1000 + more_1000 + last_of_1;
  // A grid of 1001 rows of one cell: rows are memo 1, 11, 13, ...; each row's cell is then
  // class fetch (memo 4) with new object and state from the memo.
  std::string rows_1001 = b({0x28, 0x5D, 0x94}) + first_white_cell() + b({0x61});
  for (int i = 1; i < 1001; ++i) {
    rows_1001 += b({0x5D, 0x94}) + later + b({0x61});
    // Rows 0 to 999 are out by now, so the batch is closed and a new one opened, which will hold
    // row 1000 alone.
    if (i == 999) rows_1001 += b({0x65, 0x28});
  }
  rows_1001 += b({0x65});
  const std::vector<std::tuple<int, int, std::string>> cases = {
      {1, 1001, b({0x5D, 0x94}) + row_1001 + b({0x61, 0x2E})},
      {1, 2001, b({0x5D, 0x94}) + row_2001 + b({0x61, 0x2E})},
      {1001, 1, b({0x5D, 0x94}) + rows_1001 + b({0x2E})},
  };
  for (const auto& [rows, columns, content] : cases) {
    // The expectation has a single frame header, which holds only while the content stays below
    // the frame size.
    ASSERT_LT(content.size(), 65536u);
    std::string header = b({0x80, 0x04, 0x95});
    // These lengths need more than one byte: one row of 1001 cells has 18091 bytes of content,
    // 0x46AB, written as AB 46 and six zeros.
    for (int i = 0; i < 8; ++i) header.push_back(static_cast<char>((content.size() >> (8 * i)) & 0xFF));
    EXPECT_EQ(write_object_stream(blank_grid(rows, columns)), header + content) << rows << " x " << columns;
    EXPECT_EQ(read_object_stream(header + content), blank_grid(rows, columns));
  }
}

TEST(ObjectStream, ShortLastFrameGoesWithoutHeader) {
  // An empty grid: empty list, memo store, end, 3 bytes.
  EXPECT_EQ(write_object_stream(Grid{}), b({0x80, 0x04, 0x5D, 0x94, 0x2E}));
  // The reader must accept content that no frame header announces.
  EXPECT_EQ(read_object_stream(b({0x80, 0x04, 0x5D, 0x94, 0x2E})), Grid{});
}

// Frames: each starts with its header, all but the last hold at least 65536 bytes, and together
// they hold the whole content after the version.
std::vector<std::uint64_t> frame_sizes(const std::string& stream) {
  std::vector<std::uint64_t> sizes;
  // Skips the two version bytes.
  std::size_t at = 2;
  while (at < stream.size()) {
    if (static_cast<unsigned char>(stream[at]) != 0x95) {
      sizes.push_back(stream.size() - at);  // a last frame without header
      break;
    }
    std::uint64_t n = 0;
    // Without the cast to unsigned char, a byte above 127 would be sign-extended and set all the
    // higher bits of the length.
    for (int i = 0; i < 8; ++i) n |= std::uint64_t(static_cast<unsigned char>(stream[at + 1 + i])) << (8 * i);
    sizes.push_back(n);
    // A header is nine bytes: the code and eight bytes of length.
    at += 9 + n;
  }
  return sizes;
}

TEST(ObjectStream, RoundTripsManyColoursAndCharactersWithLongMemoNumbers) {
  // 1200 cells store far more than 256 values, so later texts get memo numbers that no longer fit
  // the one-byte fetch.
  Grid grid = blank_grid(3, 400);
  int k = 0;
  for (auto& row : grid) {
    for (auto& cell : row) {
      cell.color = PALETTE[k % PALETTE.size()];
      std::string ch;
      base::utf8::append(ch, static_cast<char32_t>(0x100 + k % 300));  // 300 distinct texts
      cell.ch = k % 5 == 0 ? "" : ch;
      ++k;
    }
  }
  // The highest Unicode code point, four bytes in UTF-8, must still count as one character.
  grid[1][7].ch = "\U0010FFFF";
  const std::string stream = write_object_stream(grid);
  EXPECT_NE(stream.find('\x6A'), std::string::npos) << "long memo fetch";
  EXPECT_EQ(read_object_stream(stream), grid);
  EXPECT_EQ(decode_paint_file(encode_paint_file(grid)), grid);
}

TEST(ObjectStream, TextsOf256BytesAndMoreAreWrittenLongButNoCellHoldsThem) {
  Grid grid = blank_grid(1, 2);
  grid[0][1].ch = std::string(300, 'x');
  const std::string stream = write_object_stream(grid);
  // 300 is 0x12C, so the four length bytes are 2C 01 00 00.
  EXPECT_NE(stream.find(b({0x58, 0x2C, 0x01, 0x00, 0x00}) + std::string(300, 'x')), std::string::npos);
  // The writer does not check how long a cell's text is; the limit of one character is enforced on
  // reading.
  EXPECT_THROW(read_object_stream(stream), PaintFormatError);
  // The long form itself is read, for a text any board holds.
  const std::string long_color = b({0x58, 5, 0, 0, 0}) + "color";
  const std::string state = long_color + short_text("#fff") + short_text("char") + short_text("");
  EXPECT_EQ(read_object_stream(one_cell_grid(cell_with(UNIT, "Cell", state))), blank_grid(1, 1));
}

TEST(ObjectStream, LargeBoardsGoInBatchesAndFrames) {
  // 1001 rows go just past one batch, 1000 columns fill one exactly, and 2 x 2500 cells are enough
  // for several frames.
  for (const auto& [rows, columns] : std::vector<std::pair<int, int>>{{1001, 2}, {2, 2500}, {1, 1000}}) {
    Grid grid = blank_grid(rows, columns);
    // Marks the very last cell, so that a lost or misplaced end of the last batch shows up in the
    // comparison.
    grid[rows - 1][columns - 1] = {Color::RED, "x"};
    const std::string stream = write_object_stream(grid);
    EXPECT_EQ(read_object_stream(stream), grid) << rows << "x" << columns;
    const auto sizes = frame_sizes(stream);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      if (i + 1 < sizes.size()) {
        EXPECT_GE(sizes[i], 65536u);
      }
      total += sizes[i];
    }
    // Accounts for every byte: two for the version, nine for each frame header and the contents. A
    // last frame below 4 bytes has no header, hence the one taken off.
    EXPECT_EQ(total + 2 + 9 * (sizes.size() - (sizes.back() < 4 ? 1 : 0)), stream.size());
    // At 18 bytes or more per cell, 5000 cells make at least 90000 bytes, which is beyond one
    // frame of 65536.
    if (rows * columns > 4000) {
      EXPECT_GT(sizes.size(), 1u) << rows << "x" << columns;
    }
  }
}

TEST(ObjectStream, EveryCutShortStreamIsRefused) {
  const std::string stream = write_object_stream(blank_grid(2, 3));
  // Goes from the empty stream up to the one that lacks only its end code.
  for (std::size_t n = 0; n < stream.size(); ++n) {
    EXPECT_THROW(read_object_stream(stream.substr(0, n)), PaintFormatError) << n;
  }
}

TEST(ObjectStream, HandWrittenStreamWithoutMemoOrFramesIsRead) {
  // The writer stores values and adds frame headers, but the reader must not depend on either.
  EXPECT_EQ(read_object_stream(one_cell_grid(cell_with(UNIT, "Cell", WHITE_STATE))), blank_grid(1, 1));
}

TEST(ObjectStream, RefusesEverythingElse) {
  // Cases that use cell_with keep the layout accepted in the test above and change the class or
  // the state, so the refusal comes from that change.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"no version", b({0x5D, 0x2E})},
      {"other version", b({0x80, 0x03, 0x5D, 0x2E})},
      {"version again", b({0x80, 0x04, 0x80, 0x04, 0x5D, 0x2E})},
      {"unknown code", b({0x80, 0x04, 0x5D, 0x41, 0x2E})},
      {"other class", one_cell_grid(cell_with(UNIT, "Board", WHITE_STATE))},
      {"other unit", one_cell_grid(cell_with("os", "Cell", WHITE_STATE))},
      {"class from a list", one_cell_grid(b({0x5D, 0x5D, 0x93, 0x29, 0x81}))},
      {"object of a text", b({0x80, 0x04, 0x5D, 0x5D}) + short_text("x") + b({0x29, 0x81, 0x61, 0x61, 0x2E})},
      {"arguments that are a list",
       one_cell_grid(short_text(UNIT) + short_text("Cell") + b({0x93, 0x5D, 0x81}))},
      {"unknown field", one_cell_grid(cell_with(UNIT, "Cell", WHITE_STATE + short_text("size") + short_text("1")))},
      {"field value not text", one_cell_grid(cell_with(UNIT, "Cell", short_text("color") + b({0x5D})))},
      {"key without value", one_cell_grid(cell_with(UNIT, "Cell", WHITE_STATE + short_text("char")))},
      {"colour outside the palette",
       one_cell_grid(cell_with(UNIT, "Cell", short_text("color") + short_text("#123") + short_text("char") +
                                                 short_text("")))},
      {"cell without state", one_cell_grid(short_text(UNIT) + short_text("Cell") + b({0x93, 0x29, 0x81}))},
      {"state on a list", b({0x80, 0x04, 0x5D, 0x7D, 0x62, 0x2E})},
      {"memo out of range", b({0x80, 0x04, 0x5D, 0x94, 0x68, 0x01, 0x2E})},
      {"long memo out of range", b({0x80, 0x04, 0x5D, 0x94, 0x6A, 0x00, 0x00, 0x01, 0x00, 0x2E})},
      {"memo store on nothing", b({0x80, 0x04, 0x94, 0x5D, 0x2E})},
      {"huge text length", b({0x80, 0x04, 0x58, 0xFF, 0xFF, 0xFF, 0xFF, 0x2E})},
      {"text past the end", b({0x80, 0x04, 0x8C, 0x05, 'a', 0x2E})},
      {"huge frame length", b({0x80, 0x04, 0x95, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x5D, 0x2E})},
      {"text not UTF-8", b({0x80, 0x04, 0x5D, 0x8C, 0x01, 0xFF, 0x61, 0x2E})},
      {"append to nothing", b({0x80, 0x04, 0x61, 0x2E})},
      {"append below a mark", b({0x80, 0x04, 0x5D, 0x28, 0x5D, 0x94, 0x61, 0x2E})},
      {"append marked without mark", b({0x80, 0x04, 0x5D, 0x5D, 0x65, 0x2E})},
      {"append to a text", b({0x80, 0x04, 0x8C, 0x00, 0x5D, 0x61, 0x2E})},
      {"result is a text", b({0x80, 0x04, 0x8C, 0x00, 0x2E})},
      {"row is a text", b({0x80, 0x04, 0x5D, 0x8C, 0x00, 0x61, 0x2E})},
      {"cell is a list", b({0x80, 0x04, 0x5D, 0x5D, 0x5D, 0x61, 0x61, 0x2E})},
      {"open mark at the end", b({0x80, 0x04, 0x5D, 0x28, 0x2E})},
      {"two values at the end", b({0x80, 0x04, 0x5D, 0x5D, 0x2E})},
      {"content after the end", b({0x80, 0x04, 0x5D, 0x2E, 0x2E})},
      {"a character of two characters",
       one_cell_grid(cell_with(UNIT, "Cell", short_text("color") + short_text("#fff") + short_text("char") +
                                                 short_text("ab")))},
      {"a colour as the character",
       one_cell_grid(cell_with(UNIT, "Cell", short_text("color") + short_text("#fff") + short_text("char") +
                                                 short_text("#fff")))},
      {"a field set twice", one_cell_grid(cell_with(UNIT, "Cell", WHITE_STATE + short_text("char") +
                                                                      short_text("x")))},
      {"rows of different lengths",
       b({0x80, 0x04, 0x5D, 0x28, 0x5D}) + cell_with(UNIT, "Cell", WHITE_STATE) + b({0x61, 0x5D, 0x65, 0x2E})},
  };
  for (const auto& [name, stream] : cases) {
    // The exception type matters: a huge length that ended in std::bad_alloc or std::length_error
    // would fail here.
    EXPECT_THROW(read_object_stream(stream), PaintFormatError) << name;
  }
}

TEST(ObjectStream, RefusesAGridLargerThanTheLimitBuiltFromFetches) {
  // One row of one cell, fetched from the memo a million times: little input, a huge grid.
  std::string stream = b({0x80, 0x04, 0x5D, 0x5D, 0x94}) + cell_with(UNIT, "Cell", WHITE_STATE) + b({0x61, 0x28});
  for (std::size_t i = 0; i <= MAX_GRID_CELLS; ++i) stream += b({0x68, 0x00});
  stream += b({0x65, 0x2E});
  EXPECT_THROW(read_object_stream(stream), PaintFormatError);
}

TEST(PaintFile, IsBzip2AndRefusesDamageAndOversizedContent) {
  const Grid grid = blank_grid(2, 3);
  const std::string file = encode_paint_file(grid);
  EXPECT_EQ(file.substr(0, 4), "BZh9");
  const std::string stream = write_object_stream(grid);
  // The cut at byte 50 falls inside the content, so both parts must be unpacked and joined before
  // the stream is read.
  EXPECT_EQ(decode_paint_file(bzip2_compress(stream.substr(0, 50)) + bzip2_compress(stream.substr(50))), grid)
      << "bzip2 streams back to back";

  std::string damaged = file;
  // XOR with a nonzero value is certain to change the byte.
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_THROW(decode_paint_file(damaged), PaintFormatError);
  EXPECT_THROW(decode_paint_file(file.substr(0, file.size() - 3)), PaintFormatError);
  EXPECT_THROW(decode_paint_file(""), PaintFormatError);
  EXPECT_THROW(decode_paint_file("plain text\n"), PaintFormatError);
  EXPECT_THROW(decode_paint_file(file + "junk"), PaintFormatError);
  // The second argument is the largest unpacked size allowed, itself included: 1000 bytes are
  // refused at 999 and accepted at 1000.
  EXPECT_THROW(bzip2_decompress(bzip2_compress(std::string(1000, 'a')), 999), PaintFormatError);
  EXPECT_EQ(bzip2_decompress(bzip2_compress(std::string(1000, 'a')), 1000), std::string(1000, 'a'));
}

TEST(PaintFile, NamesEndInPaintOrPaintTxtExactly) {
  for (const char* name : {"a.paint", "dir/a.paint.txt", ".paint"}) EXPECT_TRUE(is_paint_file_name(name)) << name;
  // The comparison is case-sensitive and needs the dot, so "paint" alone does not count.
  for (const char* name : {"a.PAINT", "a.paint.TXT", "a.txt", "a.paint2", "paint"}) {
    EXPECT_FALSE(is_paint_file_name(name)) << name;
  }
  // A board opened from a .paint.txt name is saved without the .txt.
  EXPECT_EQ(board_save_path("x/a.paint.txt"), "x/a.paint");
  EXPECT_EQ(board_save_path("a.paint"), "a.paint");
}

// A character hides the colour of its cell; '.' and '#' appear only for cells without one.
std::vector<std::string> chars_of(const Grid& grid) {
  std::vector<std::string> rows;
  for (const auto& row : grid) {
    std::string s;
    for (const auto& cell : row) {
      s += cell.ch.empty() ? (cell.color == Color::WHITE ? std::string(".") : std::string("#")) : cell.ch;
    }
    rows.push_back(s);
  }
  return rows;
}

TEST(ImportText, OneRowPerLineAsWideAsTheFirstLineWithItsEnd) {
  // The line end counts as a column, so two characters give a width of three.
  EXPECT_EQ(chars_of(import_text("ab\n")), (std::vector<std::string>{"ab."}));
  // The first line has four characters and one column for "\r\n", which counts as a single line
  // end. The second line is cut to four characters, leaving the last column blank, and the third
  // is padded. A full block turns into a black cell without a character, a space into a blank
  // cell.
  const Grid grid = import_text("a█ c\r\nlonger line\rx\n");
  EXPECT_EQ(chars_of(grid), (std::vector<std::string>{"a#.c.", "long.", "x...."}));
  EXPECT_EQ(grid[0][0].color, Color::BLACK);
  // A single line without line end keeps its last character.
  EXPECT_EQ(chars_of(import_text("ab")), (std::vector<std::string>{"ab."}));
  EXPECT_TRUE(import_text("").empty());
  // 0xC3 opens a two-byte UTF-8 sequence and "(" cannot continue it, so the whole text is refused.
  EXPECT_THROW(import_text("ok\n\xC3(\n"), PaintFormatError);
}

TEST(ExportText, WritesTheInkedBoxWhoseLeftEdgeIsAtMostTheMiddle) {
  Grid grid = blank_grid(4, 100);
  // Ink starts at column 60, but the middle of 100 columns is 50, so the box starts at 50: ten
  // spaces before the blocks and twelve before the "a" at column 62. The empty rows above and
  // below are left out.
  for (int x = 60; x <= 63; ++x) grid[1][x].color = Color::BLUE;
  grid[2][62] = {Color::WHITE, "a"};
  grid[2][63] = {Color::WHITE, " "};
  EXPECT_EQ(export_text(grid), std::string(10, ' ') + "████\n" + std::string(12, ' ') + "a \n");
  EXPECT_EQ(export_text(blank_grid(4, 100)), "");
  // Here the ink starts at column 1, left of the middle, so the box runs from 1 to 7 and each line
  // is padded to seven characters.
  Grid left = blank_grid(2, 10);
  left[0][1].color = Color::RED;
  left[1][7].ch = "z";
  EXPECT_EQ(export_text(left), "█      \n      z\n");
}

}  // namespace
}  // namespace plok::paint

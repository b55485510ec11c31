/*
 * Checks how a file's bytes become text, and that comparing a file with a text agrees with reading
 * it. A table pairs raw bytes with the expected UTF-8; each row is written to a temporary file,
 * read back, then compared with the right text and with slightly wrong ones. Line ends become
 * "\n", and a file that is not valid UTF-8 throughout is read as Latin-1 from its first byte. A
 * missing file counts as empty, while the other failures tried here throw.
 */
#include "util/files/read_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <system_error>

#include "base/utf8.h"
#include "unit/util/temp_dir.h"

namespace plok {
namespace {

// The block-boundary rows are built from this value. If the reader's block size changes and this
// does not, those rows still pass but no longer straddle a boundary.
constexpr std::size_t BLOCK = std::size_t{1} << 20;  // the reader's block size

struct ReadCase {
  const char* name;
  std::string bytes;
  std::string text;  // expected, as UTF-8
};

std::string filler(std::size_t size) { return std::string(size, 'a'); }

TEST(ReadFile, DecodesAndNormalisesLineEnds) {
  // A filler of BLOCK - 1 bytes makes "\r" the last byte of the first block and "\n" the first of
  // the second. A filler of BLOCK - 2 splits the three-byte euro sign two and one. In the Latin-1
  // rows one bad byte changes the reading of the valid ones too: C3 BC becomes C3 83 C2 BC.
  const std::vector<ReadCase> cases = {
      {"empty", "", ""},
      {"plain", "one\ntwo\n", "one\ntwo\n"},
      {"crlf", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"lone cr", "one\rtwo\r", "one\ntwo\n"},
      {"cr cr lf", "a\r\r\nb", "a\n\nb"},
      {"lf cr", "a\n\rb", "a\n\nb"},
      {"bom kept", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"utf-8", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"latin-1", "gr\xFC\xDF\r\nx", "gr\xC3\xBC\xC3\x9F\nx"},
      {"latin-1 after valid utf-8", "\xC3\xBC ok \xFC", "\xC3\x83\xC2\xBC ok \xC3\xBC"},
      {"truncated utf-8 at the end", "ab\xE2\x82", "ab\xC3\xA2\xC2\x82"},
      {"surrogate is not utf-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"overlong is not utf-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"above U+10FFFF is not utf-8", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
      {"crlf split over blocks", filler(BLOCK - 1) + "\r\nz", filler(BLOCK - 1) + "\nz"},
      {"lone cr at block end", filler(BLOCK - 1) + "\rz", filler(BLOCK - 1) + "\nz"},
      {"cr at block end then cr", filler(BLOCK - 1) + "\r\r\n", filler(BLOCK - 1) + "\n\n"},
      {"utf-8 split over blocks", filler(BLOCK - 2) + "\xE2\x82\xAC", filler(BLOCK - 2) + "\xE2\x82\xAC"},
      {"invalid in a later block", filler(BLOCK + 5) + "\xFF\r\n", filler(BLOCK + 5) + "\xC3\xBF\n"},
  };
  TempDir dir;
  for (const ReadCase& c : cases) {
    const std::string path = dir.write("case", c.bytes);
    const tui::Text text = read_file(path);
    text.check_invariants();
    // A plain truth check, so a failure prints the row's name and not strings of a megabyte.
    EXPECT_TRUE(text.to_utf8() == c.text) << c.name;
    // The comparison without a second copy agrees with reading UTF-8, and sees any difference.
    EXPECT_EQ(file_holds_utf8_text(path, tui::Text(c.text)), base::utf8::is_valid(c.bytes)) << c.name;
    EXPECT_FALSE(file_holds_utf8_text(path, tui::Text(c.text + "\n"))) << c.name;
    // An empty text has no last byte to drop and no middle byte to change.
    if (!c.text.empty()) {
      EXPECT_FALSE(file_holds_utf8_text(path, tui::Text(c.text.substr(0, c.text.size() - 1)))) << c.name;
      std::string changed = c.text;
      // Picks a letter that differs from the present byte: "one\ntwo\n" has 't' at index 4, which
      // becomes 'b', and a 'b' would become 'c'.
      changed[changed.size() / 2] = changed[changed.size() / 2] == 'b' ? 'c' : 'b';
      EXPECT_FALSE(file_holds_utf8_text(path, tui::Text(changed))) << c.name;
    }
  }
}

TEST(ReadFile, MissingFileReadsAsEmpty) {
  TempDir dir;
  EXPECT_TRUE(read_file(dir / "missing.txt").empty());
  EXPECT_TRUE(file_holds_utf8_text(dir / "missing.txt", tui::Text()));
  EXPECT_FALSE(file_holds_utf8_text(dir / "missing.txt", tui::Text("x")));
}

TEST(ReadFile, OtherFailuresReachTheCaller) {
  TempDir dir;
  EXPECT_THROW(read_file(dir.path()), std::system_error);
  // Going below a regular file fails with ENOTDIR, not ENOENT, so it must not pass for a missing
  // file.
  EXPECT_THROW(read_file(dir.write("plain.txt", "x") + "/below"), std::system_error);
  // A pipe without a writer would block an ordinary open until one came.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_THROW(read_file(dir / "pipe"), std::system_error);
  // Even the empty text must not match here, unlike for a missing file.
  EXPECT_THROW(file_holds_utf8_text(dir / "pipe", tui::Text()), std::system_error);
}

}  // namespace
}  // namespace plok

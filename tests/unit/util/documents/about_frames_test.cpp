/*
 * Checks the text frames of the about animation at three levels: the layout that the four pictures
 * share, the rows in which a variant departs from the open picture, and the order of pictures in
 * the whole sequence. Frames are split into rows, where index 0 is an empty row, so that indexes 1
 * to 26 are the picture's own row numbers.
 */
#include "util/documents/about_frames.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "util/documents/version.h"

namespace plok {
namespace {

// getline drops the line breaks and gives no extra row for a final one, so a test that cares about
// the last line break must look at the unsplit text.
std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Rows of the frame that belong to the picture (1-based like the picture's own rows).
std::string picture_row(const std::vector<std::string>& frame, std::size_t row) { return frame.at(row); }

TEST(AboutFrames, FrameLayoutWithQuotationAtItsColumns) {
  for (const auto picture : {MascotPicture::Open, MascotPicture::Blink, MascotPicture::Hand, MascotPicture::Wink}) {
    const auto frame = rows_of(get_text(picture));
    // One empty row, 26 picture rows, then a row of four blanks and the version: indexes 0 to 28.
    ASSERT_EQ(frame.size(), 1u + 26u + 2u);
    EXPECT_EQ(frame.front(), "");
    EXPECT_EQ(frame[27], "    ");
    EXPECT_EQ(frame[28], get_version_info());
    EXPECT_TRUE(get_text(picture).ends_with(get_version_info() + "\n"));
    for (std::size_t row = 1; row <= 26; ++row) {
      EXPECT_LE(picture_row(frame, row).size(), 76u) << "row " << row;
      EXPECT_FALSE(picture_row(frame, row).ends_with(" ")) << "row " << row;
    }
    // The quotation must stand at the same columns in the Hand picture too, although its rows 8 to
    // 19 differ from the open one.
    EXPECT_EQ(picture_row(frame, 10).substr(42), " The more features an application");
    EXPECT_EQ(picture_row(frame, 11).substr(42), " provides, the harder will people");
    EXPECT_EQ(picture_row(frame, 12).substr(42), " actually start using it.");
    EXPECT_EQ(picture_row(frame, 14).substr(49), " - An unknown Monkey (2019)");
    // The credit has 27 characters and starts at offset 49, and 49 + 27 = 76.
    EXPECT_EQ(picture_row(frame, 14).size(), 76u);  // the credit ends at column 76
  }
}

TEST(AboutFrames, VariantsDifferFromOpenOnlyInTheirRows) {
  const auto open = rows_of(get_text(MascotPicture::Open));
  const struct {
    MascotPicture picture;
    std::set<std::size_t> rows;
  } variants[] = {
      {MascotPicture::Blink, {5}},
      {MascotPicture::Wink, {5}},
      {MascotPicture::Hand, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
  };
  for (const auto& variant : variants) {
    const auto frame = rows_of(get_text(variant.picture));
    std::set<std::size_t> differing;
    for (std::size_t row = 1; row <= 26; ++row) {
      if (picture_row(frame, row) != picture_row(open, row)) differing.insert(row);
    }
    // Compared as exact sets, so an unexpected difference fails, and so does a listed row that
    // equals the open picture.
    EXPECT_EQ(differing, variant.rows);
  }
  // Both variants change row 5 alone, so the sets above cannot tell them apart.
  EXPECT_NE(get_text(MascotPicture::Blink), get_text(MascotPicture::Wink));
}

TEST(AboutFrames, BlinksAtThreeEightAndTenRaisesTheHandThenWinks) {
  const auto frames = get_about_frames();
  ASSERT_EQ(frames.size(), 21u);
  const std::string open = get_text(MascotPicture::Open);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Frames are counted from 1 here, so number 3 is frames[2]. Numbers not listed below show the
    // open picture.
    const std::size_t number = i + 1;
    std::string expected = open;
    if (number == 3 || number == 8 || number == 10) expected = get_text(MascotPicture::Blink);
    if (number == 15 || number == 16) expected = get_text(MascotPicture::Hand);
    if (number == 19) expected = get_text(MascotPicture::Wink);
    EXPECT_EQ(frames[i], expected) << "frame " << number;
  }
}

}  // namespace
}  // namespace plok

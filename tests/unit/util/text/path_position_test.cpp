#include "util/text/path_position.h"

#include <gtest/gtest.h>

#include "unit/util/temp_dir.h"

namespace plok {
namespace {

TEST(PathPosition, PlaceIsSplitOffOnlyWhenNoEntryHasTheWholeName) {
  TempDir dir;
  dir.write("main.c", "");
  dir.write("notes:12", "");  // a file whose name really ends in ":12"
  struct Case {
    std::string given;
    PathPosition expected;
  } const cases[] = {
      {dir / "main.c", {dir / "main.c", std::nullopt}},
      {dir / "main.c:12", {dir / "main.c", LineColumn{12, std::nullopt}}},
      {dir / "main.c:12:5", {dir / "main.c", LineColumn{12, 5}}},
      {dir / "notes:12", {dir / "notes:12", std::nullopt}},
      {dir / "notes:12:3", {dir / "notes:12", LineColumn{3, std::nullopt}}},
      // A new file is split as well: the editor creates "new.txt" at the first save.
      {dir / "new.txt:4", {dir / "new.txt", LineColumn{4, std::nullopt}}},
      {"relative.c:7:1", {"relative.c", LineColumn{7, 1}}},
      {"12:5", {"12", LineColumn{5, std::nullopt}}},
      // No place: the name stays as it is.
      {dir / "main.c:", {dir / "main.c:", std::nullopt}},
      {dir / "main.c:0", {dir / "main.c:0", std::nullopt}},
      {dir / "main.c:x", {dir / "main.c:x", std::nullopt}},
      {dir / "main.c:12,5", {dir / "main.c:12,5", std::nullopt}},
      {":12", {":12", std::nullopt}},
      {"", {"", std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_path_position(c.given), c.expected) << c.given;
}

}  // namespace
}  // namespace plok

/*
 * Checks the search for a clipboard tool along a PATH-like string and the message given when it is
 * missing. An empty optional from xclip_check means that the tool was found and startup can go on.
 */
#include "util/startup/check_for_xclip.h"
#include "util/system/executable_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "unit/util/temp_dir.h"

namespace plok {
namespace {

TEST(CheckForXclip, FindsOnlyExecutableRegularFiles) {
  TempDir not_executable;
  not_executable.write("xclip", "");
  TempDir a_directory;
  std::filesystem::create_directory(a_directory / "xclip");
  TempDir executable;
  const std::string program = executable.write("xclip", "#!/bin/sh\n");
  ::chmod(program.c_str(), 0755);

  // The first two directories hold an "xclip" without the execute bit and a directory of that
  // name, and the "::" adds an empty element. The search must pass over all three and still reach
  // the last directory.
  const std::string search =
      not_executable.path() + ":" + a_directory.path() + "::" + executable.path();
  EXPECT_EQ(find_executable("xclip", search), program);
  EXPECT_EQ(find_executable("xclip", not_executable.path() + ":" + a_directory.path()),
            std::nullopt);
  EXPECT_EQ(xclip_check(search), std::nullopt);
}

TEST(CheckForXclip, MissingToolExplainsHowToInstallOrBypass) {
  TempDir empty;
  const auto message = xclip_check(empty.path());
  // The assertion ends the test here, since the lines below dereference the optional.
  ASSERT_TRUE(message);
  EXPECT_EQ(message->status, 1);
  EXPECT_EQ(message->text,
            "xclip is needed for system-wide clipboard support.\n"
            "Please install it:\n"
            "\n"
            "    sudo apt install xclip\n"
            "\n"
            "If you're on a headless system you can bypass this check by running:\n"
            "\n"
            "    plok <file> --headless\n"
            "\n");
}

}  // namespace
}  // namespace plok

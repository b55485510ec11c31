/*
 * Checks how arguments become a path, switches and an optional starting place. Output and errors
 * go to string streams passed to the parser, so the tests can tell normal output from usage
 * errors. A result holds either a command line to run or, when that is empty, the status to exit
 * with: 0 after help or version, 2 after a usage error.
 */
#include "util/startup/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "util/documents/version.h"

namespace plok {
namespace {

// Keeps what was written to each stream beside the result, so that a test can also demand silence.
struct Parsed {
  ParseResult result;
  std::string out;
  std::string err;
};

Parsed parse(std::vector<std::string> args) {
  // The parser expects the program name as the first argument, so the tests pass only what follows
  // it.
  args.insert(args.begin(), "plok");
  std::ostringstream out;
  std::ostringstream err;
  ParseResult result = parse_command_line(args, out, err);
  return {std::move(result), out.str(), err.str()};
}

TEST(CommandLine, SwitchesAndPathInAnyOrder) {
  const Parsed run = parse({"--print", "notes.txt", "--headless"});
  ASSERT_TRUE(run.result.command_line);
  const CommandLine& line = *run.result.command_line;
  EXPECT_EQ(line.path, "notes.txt");
  EXPECT_TRUE(line.print);
  EXPECT_TRUE(line.headless);
  EXPECT_FALSE(line.update);
  // Joining both streams checks in one step that a successful parse prints nothing.
  EXPECT_EQ(run.out + run.err, "");
}

TEST(CommandLine, NothingGivenLeavesPathEmpty) {
  const Parsed run = parse({});
  ASSERT_TRUE(run.result.command_line);
  EXPECT_EQ(run.result.command_line->path, "");
  EXPECT_FALSE(run.result.command_line->headless);
}

// After "--" nothing is read as a switch, so the text becomes the path and update stays off.
TEST(CommandLine, PathThatLooksLikeASwitchAfterDoubleDash) {
  const Parsed run = parse({"--", "--update"});
  ASSERT_TRUE(run.result.command_line);
  EXPECT_EQ(run.result.command_line->path, "--update");
  EXPECT_FALSE(run.result.command_line->update);
}

TEST(CommandLine, HelpShowsVersionAndEveryArgumentThenStatusZero) {
  for (const char* help : {"-h", "--help"}) {
    const Parsed run = parse({help});
    EXPECT_FALSE(run.result.command_line);
    EXPECT_EQ(run.result.exit_status, 0);
    EXPECT_EQ(run.err, "");
    // Only fragments are looked for, so the layout and line wrapping of the help may change
    // without breaking the test.
    for (const char* text : {"This is plok - a handy editor (version", "Usage:", "path",
                             "file path", "--headless", "bypass clipboard check", "--print",
                             "print syntax highlighted text and exit", "--update",
                             "update to latest version", "+LINE[:COLUMN]"}) {
      EXPECT_NE(run.out.find(text), std::string::npos) << help << " lacks " << text;
    }
  }
}

// The version switch wins over a path given beside it, so there is no command line to run.
TEST(CommandLine, VersionSwitchPrintsTheVersionTextAndStatusZero) {
  const Parsed run = parse({"--version", "notes.txt"});
  EXPECT_FALSE(run.result.command_line);
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_EQ(run.out, get_version_info() + "\n");
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, UsageErrorsGoToStderrWithStatusTwo) {
  // In order: an unknown long switch, an unknown short one, a second path, and a value given to a
  // switch that takes none.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"-x", "file"}, {"one", "two"}, {"--print=yes", "file"}};
  for (const auto& args : cases) {
    const Parsed run = parse(args);
    EXPECT_FALSE(run.result.command_line) << args[0];
    EXPECT_EQ(run.result.exit_status, 2) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    // Position 0 means the usage line opens the error text; the reason follows later.
    EXPECT_EQ(run.err.rfind("Usage: plok", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("plok: error: "), std::string::npos) << run.err;
  }
}

// How programs call an editor: "+LINE[:COLUMN] PATH". A place without a path after it is left to
// the parser as before.
TEST(CommandLine, PlaceBeforeThePath) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::optional<LineColumn> place;
  } const cases[] = {
      {{"+12", "notes.txt"}, "notes.txt", LineColumn{12, std::nullopt}},
      {{"+12:5", "notes.txt"}, "notes.txt", LineColumn{12, 5}},
      {{"+12,5", "notes.txt"}, "notes.txt", LineColumn{12, 5}},
      {{"--headless", "+3", "--print", "notes.txt"}, "notes.txt", LineColumn{3, std::nullopt}},
      {{"+3", "--", "-notes"}, "-notes", LineColumn{3, std::nullopt}},
      {{"+12"}, "+12", std::nullopt},
      {{"+12", "--headless"}, "+12", std::nullopt},
      {{"--", "+12"}, "+12", std::nullopt},
      {{"+x", "--headless"}, "+x", std::nullopt},
      {{"notes.txt:12"}, "notes.txt:12", std::nullopt},  // split later, against the file system
  };
  for (const Case& c : cases) {
    const Parsed run = parse(c.args);
    // The assertion guards the dereferences below and prints the parser's own complaint if a case
    // is rejected.
    ASSERT_TRUE(run.result.command_line) << c.args[0] << run.err;
    EXPECT_EQ(run.result.command_line->path, c.path) << c.args[0];
    EXPECT_EQ(run.result.command_line->place, c.place) << c.args[0];
  }
  // Still one path only: a place after the path, a second place or a bad place is a second path.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"notes.txt", "+12"}, {"+1", "+2", "notes.txt"}, {"+0", "notes.txt"}}) {
    // "+0" is no valid place, as lines count from 1, so it is taken as a path and "notes.txt"
    // becomes one too many.
    const Parsed run = parse(args);
    EXPECT_FALSE(run.result.command_line) << args[0] << " " << args[1];
    EXPECT_EQ(run.result.exit_status, 2) << args[0] << " " << args[1];
  }
}

}  // namespace
}  // namespace plok

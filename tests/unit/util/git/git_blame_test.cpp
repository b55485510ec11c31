// `git blame --line-porcelain` output turned into one text per line; dates in UTC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "util/git/git_blame.h"
#include "util/git/git_helper.h"

namespace plok {
namespace {

// Builds one entry of the porcelain output. An empty author, time or summary leaves that whole
// line out, which is how the failure cases are made. The result has no final newline, so callers
// add one between records.
std::string record(const std::string& hash, const std::string& author, const std::string& time,
                   const std::string& summary, const std::string& content) {
  std::string r = hash + " 1 1 1\n";
  if (!author.empty()) r += "author " + author + "\n";
  r += "author-mail <a@example.org>\n";
  if (!time.empty()) r += "author-time " + time + "\nauthor-tz +0100\n";
  // The committer lines resemble the author lines but carry other values, so a parser that took
  // the wrong ones would give the wrong name or a date in 1970.
  r += "committer C\ncommitter-time 1\n";
  if (!summary.empty()) r += "summary " + summary + "\n";
  r += "filename notes.txt\n\t" + content;
  return r;
}

const std::string HASH = "ffee00a1b2c3d4e5f60718293a4b5c6d7e8f9012";
// Git blame reports forty zeros as the hash of a line that is not committed yet.
const std::string ZERO(40, '0');

TEST(ParseBlame, GoodRecordsAndUncommittedLines) {
  const std::string output = record(HASH, "Ann Author", "1700000000", "First: commit", "first line") + "\n" +
                             record(ZERO, "Not Committed Yet", "1700000001", "Version of notes.txt", "") + "\n" +
                             record(HASH, "Ann Author", "1700000000", "First: commit", "third\tline");
  const auto lines = parse_blame(output);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  // The hash is cut to seven digits, and 1700000000 is 22:13:20 UTC on that day. The summary holds
  // a ": " of its own, which must survive.
  EXPECT_EQ((*lines)[0], "ffee00a 2023-11-14 Ann Author: First: commit");
  EXPECT_EQ((*lines)[1], GIT_UNCOMMITTED_TEXT);
  EXPECT_EQ((*lines)[2], (*lines)[0]);
}

TEST(ParseBlame, ARecordMissingAFieldFailsTheWholeParse) {
  // A good record comes first, so the checks show that one bad record discards the lines already
  // parsed as well.
  const std::string good = record(HASH, "Ann", "1700000000", "s", "x") + "\n";
  EXPECT_FALSE(parse_blame(good + record(HASH, "", "1700000000", "s", "y"))) << "no author line";
  EXPECT_FALSE(parse_blame(good + record(HASH, "Ann", "", "s", "y"))) << "no author time";
  EXPECT_FALSE(parse_blame(good + record(HASH, "Ann", "1700000000", "", "y"))) << "no summary";
  EXPECT_FALSE(parse_blame(good + record(HASH, "Ann", "soon", "s", "y"))) << "time is no number";
  EXPECT_FALSE(parse_blame("fatal: no such path")) << "not porcelain at all";
}

TEST(UtcDate, IgnoresTheLocalTimeZone) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer. Afterwards old serves only to tell an
  // unset variable from an empty one.
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Asia/Tokyo", 1);
  ::tzset();
  // 2023-11-14 23:00:00 UTC is already the 15th in Tokyo.
  EXPECT_EQ(utc_date(1700002800), "2023-11-14");
  EXPECT_EQ(utc_date(0), "1970-01-01");
  if (old) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace plok

/*
 * Reduces porcelain blame output to one display text per line. parse_blame has split_records cut
 * the output at the content lines, then record_text builds each text from the fields it finds,
 * with utc_date for the day.
 */
#include "util/git_blame.h"

#include <charconv>
#include <ctime>

#include "util/git_helper.h"

namespace plok {
namespace {

constexpr std::string_view kUncommittedHash = "0000000";

// Pieces between the content lines ("\n\t...\n") that close the records.
std::vector<std::string_view> split_records(std::string_view output) {
  std::vector<std::string_view> records;
  std::size_t start = 0;
  std::size_t search = 0;
  while (true) {
    const std::size_t content = output.find("\n\t", search);
    if (content == std::string_view::npos) break;
    const std::size_t end = output.find('\n', content + 2);
    // Trimming can take the break after the last content line, or that whole line when it is
    // blank. Either way the loop ends and the rest becomes the last record. Untrimmed output would
    // leave an extra empty record, which record_text rejects.
    if (end == std::string_view::npos) break;
    records.push_back(output.substr(start, content - start));
    start = end + 1;
    search = start;
  }
  records.push_back(output.substr(start));
  return records;
}

// The rest of the line after the first occurrence of `key`.
std::optional<std::string_view> field(std::string_view record, std::string_view key) {
  // The blank that ends the key matters: "author " does not match "author-mail " or "author-time
  // ".
  const std::size_t at = record.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = record.substr(at + key.size());
  return rest.substr(0, rest.find('\n'));
}

std::optional<std::string> record_text(std::string_view record) {
  const std::string_view hash = record.substr(0, 7);
  // Decided before the fields are read, so such a record needs none of them.
  if (hash == kUncommittedHash) return std::string(GIT_UNCOMMITTED_TEXT);
  const auto author = field(record, "author ");
  const auto summary = field(record, "summary ");
  const auto time = field(record, "author-time ");
  if (!author || !summary || !time) return std::nullopt;
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(time->data(), time->data() + time->size(), seconds);
  if (error != std::errc() || end != time->data() + time->size()) return std::nullopt;
  // Hash "1234567", time 86400, author "A" and summary "Fix" give "1234567 1970-01-02 A: Fix".
  std::string text(hash);
  text += ' ';
  text += utc_date(seconds);
  text += ' ';
  text += *author;
  text += ": ";
  text += *summary;
  return text;
}

}  // namespace

std::optional<std::vector<std::string>> parse_blame(std::string_view trimmed_output) {
  std::vector<std::string> lines;
  for (const std::string_view record : split_records(trimmed_output)) {
    auto text = record_text(record);
    // One bad record drops the whole result: skipping it would shift the later texts to the wrong
    // lines.
    if (!text) return std::nullopt;
    lines.push_back(std::move(*text));
  }
  return lines;
}

std::string utc_date(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (::gmtime_r(&time, &parts) == nullptr) return "";
  char buffer[32];
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts);
  return std::string(buffer, length);
}

}  // namespace plok

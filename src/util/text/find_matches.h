#pragma once
// Literal search for the find and replace commands. An occurrence is a place where the text
// equals the find text character for character, ignoring case (simple case folding) unless the
// case must match. The matches are the occurrences found left to right, each search starting
// again after the end of the previous match, so matches never overlap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/text/text.h"
#include "util/text/match_blocks.h"

namespace plok {

struct FindQuery {
  std::u32string text;
  bool match_case = false;
  bool operator==(const FindQuery&) const = default;
};

// The matches of one query in one text, with the questions the commands ask about them. The
// matches are kept in blocks of the text that no match crosses (MatchBlocks), so the matches of
// an edited text search again only the blocks around the edit.
class FindMatches {
 public:
  // Blocks are cut at about this many characters: an edit searches one or two of them again.
  static constexpr std::size_t BLOCK_CHARS = 4096;

  FindMatches(tui::Text text, FindQuery query, std::size_t block_chars = BLOCK_CHARS);

  // The same query over `text`, which is expected to differ from this one's text in one
  // stretch: the blocks before and after it are kept, and only the blocks it touches, and what
  // its change disturbs after them, are searched again.
  FindMatches updated(const tui::Text& text) const;
  // The matches of `longer`, whose text begins with this query's text, in the same text. Every
  // occurrence of `longer` begins with one of this query, so when there are few of those only
  // they are looked at; otherwise the text is searched afresh.
  FindMatches extended(const FindQuery& longer) const;

  const tui::Text& text() const { return text_; }
  const FindQuery& query() const { return query_; }
  std::size_t count() const { return blocks_.count(); }
  // Every match start, in order.
  std::vector<tui::Index> starts() const { return starts_between(0, tui::Text::npos); }
  // The match starts in [from, to), in order.
  std::vector<tui::Index> starts_between(tui::Index from, tui::Index to) const;

  // Matches that end at or before `position`: the matches a search of the text before it finds.
  std::size_t count_ending_at_or_before(tui::Index position) const;
  // The leftmost occurrence starting at or after `from`; occurrences that overlap a match count.
  std::optional<tui::Index> next_occurrence(tui::Index from) const;
  // The occurrence that ends last at or before `before`.
  std::optional<tui::Index> previous_occurrence(tui::Index before) const;
  bool occurs_at(tui::Index position) const;

 private:
  FindMatches(tui::Text text, FindQuery query, std::size_t block_chars, MatchBlocks blocks);

  // The starts of one block, relative to its start: kept, or found again.
  std::vector<std::uint32_t> block_starts(const MatchBlocks::Place& place) const;
  std::size_t count_before(tui::Index position) const;
  tui::Index start(std::size_t rank) const;

  tui::Text text_;
  FindQuery query_;
  std::size_t block_chars_;
  MatchBlocks blocks_;
};

// The matches of `query` in `text`, from a cache of the last answers: asking again for the same
// text and query costs nothing, an edited text is searched only around the edit, a find text
// typed further starts from the matches of the shorter one, and one typed back is remembered.
std::shared_ptr<const FindMatches> find_matches(const tui::Text& text, const FindQuery& query);

// The match starts in a short text such as one line.
std::vector<std::size_t> find_matches_in(std::u32string_view text, const FindQuery& query);

}  // namespace plok

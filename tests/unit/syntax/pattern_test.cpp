// The regex extensions of the definition files and whole-text tokenisation.
#include <gtest/gtest.h>

#include "base/utf8.h"
#include "syntax/builtin_lexers.h"
#include "syntax/lang_definition_reader.h"
#include "syntax/pattern_expander.h"
#include "syntax/regex.h"
#include "syntax/tokenize.h"

namespace syntax {
namespace {

// Checks how patterns of a definition become plain regular expressions, how text is split and
// decoded, and that the shortcuts around the regex engine agree with its search. The expansion
// tests parse a small definition held in memory, expand a pattern against it, and then either
// compare the resulting text or compile it and search a subject. The later tests go to Regex
// directly and take the engine's own answer as the reference for the pre-check, for the word lists
// and for repeated searches.
LangDefinition lang_with(std::string_view xml_definitions, std::string_view extra = "") {
  return parse_lang_definition(std::string("<language id=\"t\" name=\"T\" version=\"2.0\">") + std::string(extra) +
                               "<definitions>" + std::string(xml_definitions) + "</definitions></language>");
}

// The lookup callback returns null whatever it is asked, so a pattern can draw only on what `lang`
// itself defines.
std::string expand(const LangDefinition& lang, std::string_view text) {
  return expand_pattern(text, lang, [](std::string_view) { return nullptr; });
}

bool matches(const std::string& pattern, std::u32string_view subject, std::size_t* start = nullptr) {
  MatchGroups m;
  const bool found = Regex::compile(pattern, {})->search(subject, 0, m);
  if (found && start) *start = m.start();
  return found;
}

TEST(PatternExpansion, ReferenceIsWrappedWithItsOwnOptions) {
  const auto lang = lang_with(
      "<define-regex id=\"day\">Mon|Tue</define-regex>"
      "<define-regex id=\"x\" extended=\"true\" case-sensitive=\"false\">a b # note</define-regex>");
  EXPECT_EQ(expand(lang, "\\%{day}\\s+\\d"), "(?-ix:Mon|Tue)\\s+\\d");
  // The newline before the closing parenthesis is needed: in extended mode "# note" runs to the
  // end of its line and would otherwise swallow the parenthesis.
  EXPECT_EQ(expand(lang, "\\%{x}c"), "(?ix:a b # note\n)c");
  // Raw splicing would let the alternation swallow the neighbouring text.
  EXPECT_FALSE(matches(expand(lang, "^\\%{day}\\s+\\d"), U"Tue"));
  EXPECT_TRUE(matches(expand(lang, "^\\%{day}\\s+\\d"), U"Tue 5"));
  // The group's options stop at its end: "AB" matches caselessly with the blank in "a b" ignored,
  // while the "c" outside must be lower case.
  EXPECT_TRUE(matches(expand(lang, "^\\%{x}c$"), U"ABc"));
}

TEST(PatternExpansion, UnknownReferenceIsAnError) {
  const auto lang = lang_with("");
  EXPECT_THROW(expand(lang, "\\%{missing}"), RegexError);
}

TEST(PatternExpansion, KeywordBoundariesUseTheKeywordCharClass) {
  const auto plain = lang_with("");
  EXPECT_EQ(expand(plain, "\\%[if\\%]"), "\\bif\\b");
  const auto dashed = lang_with("", "<keyword-char-class>[\\w-]</keyword-char-class>");
  const std::string pattern = expand(dashed, "\\%[if\\%]");
  // With "-" in the keyword class there is no boundary between "-" and "i"; a plain \b would see
  // one and match.
  EXPECT_FALSE(matches(pattern, U"x-if"));
  EXPECT_FALSE(matches(pattern, U"if-x"));
  std::size_t start = 0;
  EXPECT_TRUE(matches(pattern, U"a if", &start));
  // The match starts at the "i", so the boundary looks at the blank before it without consuming
  // it.
  EXPECT_EQ(start, 2u);
}

TEST(PatternExpansion, EscapedBackslashIsNotAReference) {
  const auto lang = lang_with("");
  // The first backslash escapes the second, so "%{x}" is ordinary text. Read as a reference it
  // would throw, since no "x" is defined.
  EXPECT_EQ(expand(lang, "\\\\%{x}"), "\\\\%{x}");
}

TEST(PatternExpansion, StartReferencesAreSubstitutedEscaped) {
  EXPECT_TRUE(has_start_refs("^\\%{1@start}$"));
  EXPECT_FALSE(has_start_refs("^\\%{word}$"));
  const std::string end = substitute_start_refs("^\\%{1@start}\\%{name@start}$", [](std::string_view group) {
    return group == "1" ? std::string("a.b") : std::string("(*)");
  });
  // Captured text is inserted as literal text: the dot of "a.b" is escaped and so cannot match the
  // "x" in "axb", and "(*)" does not turn into a group.
  EXPECT_EQ(end, "^a\\.b\\(\\*\\)$");
  EXPECT_FALSE(matches(end, U"axb(*)"));
  EXPECT_TRUE(matches(end, U"a.b(*)"));
}

// The text holds a stray byte, a cut three-byte sequence and a genuine encoded U+FFFD. Decoded,
// all of them are replacement characters, but they take up different numbers of source bytes, so
// pieces must be cut from the original text and not encoded again.
TEST(Tokenize, PiecesAddUpToTheTextEvenWithInvalidUtf8) {
  const std::string text = "a # \xC3\xA9\xFF\xE2\x82 z\n\nlast \xEF\xBF\xBD";
  std::string joined;
  tokenize(*text_with_comment_lexer(), text, [&](TokenType, std::string_view piece) { joined += piece; });
  EXPECT_EQ(joined, text);
  const auto pieces = tokenize(*text_with_comment_lexer(), "x #c\ny");
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[1], (std::pair<TokenType, std::string>{TokenType::Comment, "#c"}));
  EXPECT_EQ(pieces[2], (std::pair<TokenType, std::string>{TokenType::Text, "\n"}));
}

TEST(Utf, DecodesAndReplacesInvalidSequences) {
  EXPECT_EQ(base::to_u32("a\xC3\xA9\xF0\x9F\x98\x80"), U"a\u00E9\U0001F600");
  EXPECT_EQ(base::to_u32("\xFF\xC3"), U"\uFFFD\uFFFD");
  EXPECT_EQ(base::to_u32("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_EQ(base::to_utf8(U"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace syntax

namespace syntax {
namespace {

// The cheap pre-check before a search must never rule out a real match.
TEST(RegexPrecheck, NeverRulesOutARealMatch) {
  struct Case {
    const char* pattern;
    bool caseless;
    std::u32string subject;
    std::size_t from;
  };
  // Each row is a match that a simple check of characters could reject: letters folding to ASCII
  // from outside it, empty patterns and subjects, and a lookbehind that reads the text before
  // `from`. The search is asserted first, so the match is known to be real.
  const Case cases[] = {
      {"k", true, U"\u212A", 0},           // Kelvin sign folds to k
      {"(?i)s", false, U"\u017F", 0},      // long s folds to s
      {"[a-c]x|y", true, U"-BX", 0},
      {"[日本]語", false, U"x本語", 0},
      {"\\p{Lu}", false, U"aΩ", 0},
      {"^ab", false, U"ab", 0},
      {"(?<=a)b", false, U"ab", 1},
      {"(?=x)", false, U"zx", 0},
      {"", false, U"", 0},
      {"é+", false, U"ééé", 1},
      {"a(?i)b", false, U"aB", 0},            // the required unit folds case
      {"(?-i:x)(?i:yz)", false, U"xYZ", 0},
      {"(?-ix:#)\\s*if", false, U"# if", 0},
      {"\"[^\"]*\"", false, U"\"\"", 0},
  };
  for (const Case& c : cases) {
    RegexOptions options;
    options.case_sensitive = !c.caseless;
    const auto regex = Regex::compile(c.pattern, options);
    MatchGroups m;
    ASSERT_TRUE(regex->search(c.subject, c.from, m)) << c.pattern;
    EXPECT_TRUE(regex->may_match(units_of(c.subject), c.subject.size(), c.from)) << c.pattern;
    const int required = regex->required_unit();
    // A negative value means that no single unit is required. In "[a-c]x|y" the branches share
    // none, and naming "y" would wrongly rule out "-BX".
    EXPECT_TRUE(required < 0 || units_of(c.subject).test(static_cast<std::size_t>(required))) << c.pattern;
  }
}

// The highlighter matches keyword patterns by looking at the line's words; on ASCII text that
// must give what the engine gives, the groups included, from every position.
TEST(RegexWordList, AgreesWithTheEngineOnAsciiText) {
  // Several patterns can split one word in more than one way, so the order of alternatives decides
  // the groups. In the fourth, "axyz" gives group 1 "x", because "x" is tried before "xy" and "yz"
  // completes the word; "axyyz" needs "xy" there.
  const char* const patterns[] = {
      "\\b(?:if|ifdef|else|_x9)\\b",
      "\\b(?:(_A|a)lignof|_Generic|(_S|s)tatic_assert|sizeof)\\b",
      "\\b(?:(_B|b)ool|int|[a-z_][0-9a-z_]+(_t|_T))\\b",
      "\\b(?:[a-z]*(x|xy)(?:y|yz)|xyz|(q))\\b",
      "\\b(?:[a-c]+[a-c]*(b|bc)|(a|ab)(c|bc)|abc)\\b",
      "\\b(?:x[0-9]?[0-9]|[A-Z_][A-Z0-9_]+|X1)\\b",
  };
  const std::u32string subjects[] = {
      U"if ifdef else", U"_x9+elseif;ifdef_ if", U"9if (if)\telse_", U"", U"ifdefx",
      U"_Alignof(alignof) _Static_assert static_assert_ sizeof_t",
      U"bool _Bool size_t uint8_T _t a_t x_t_t int9_t Int_t",
      U"xy xyz axyz axyyz abxyz xyzz q",
      U"abc abbc acbc aac ab bc abcbc",
      U"x1 x12 x123 X1 X_1 AB _ __",
  };
  for (const char* pattern : patterns) {
    const auto list = Regex::compile(pattern, {});
    ASSERT_TRUE(list->is_word_list()) << pattern;
    for (const std::u32string& subject : subjects) {
      // Starting positions include the middle of a word and the end of the subject. From 1 in "if
      // ifdef else" the "f" is no word start, as the "i" before it still counts, and both ways
      // must find "ifdef" at 3.
      for (std::size_t from = 0; from <= subject.size(); ++from) {
        MatchGroups engine;
        const bool engine_found = list->search(subject, from, engine);
        MatchGroups words;
        bool words_found = false;
        for (std::size_t i = from; i < subject.size() && !words_found; ++i) {
          if (!ascii_word_unit(subject[i]) || (i > 0 && ascii_word_unit(subject[i - 1]))) continue;
          std::size_t end = i;
          while (end < subject.size() && ascii_word_unit(subject[end])) ++end;
          const std::u32string_view word = std::u32string_view(subject).substr(i, end - i);
          // Words are tried from left to right and the loop stops at the first hit, like the
          // engine's leftmost match. The word's start is passed along because the offsets are
          // compared as positions in the whole subject.
          words_found = list->word_pattern()->match(word, WordPattern::hash(word), i, &words.offsets);
        }
        const std::string where = std::string(pattern) + " on " + base::to_utf8(subject) + " from " + std::to_string(from);
        ASSERT_EQ(engine_found, words_found) << where;
        if (engine_found) {
          EXPECT_EQ(engine.offsets, words.offsets) << where;
        }
      }
    }
  }
}

// Being a list is narrower than matching only words: "ab?" between boundaries is refused although
// its matches are plain words, while a repeated class followed by a group is accepted. Other rows
// fail on an empty alternative, a missing boundary or a range such as "Z-a" that takes in
// punctuation.
TEST(RegexWordList, OnlyWordsOfAsciiWordCharactersMakeAList) {
  const std::pair<const char*, bool> patterns[] = {
      {"\\b(?:a|bc)\\b", true},       {"\\b(?:a|b.)\\b", false},     {"\\b(?:a||b)\\b", false},
      {"\\b(?:(a)|b)\\b", true},      {"\\b(?:a|b)", false},           {"(?:a|b)\\b", false},
      {"\\b(?:é|b)\\b", false},        {"\\b(?:(a|)b)\\b", false},    {"\\b(?:(?<n>a)b)\\b", false},
      {"\\b(?:[a-z]+?)\\b", false},    {"\\b(?:[a-z]++)\\b", false},  {"\\b(?:[a-z]{2})\\b", false},
      {"\\b(?:[^a]x)\\b", false},      {"\\b(?:[Z-a]x)\\b", false},   {"\\b(?:[a-z]*)\\b", false},
      {"\\b(?:a)|(b)\\b", false},      {"\\b(?:ab?)\\b", false},      {"\\b(?:(a|b)+)\\b", false},
      {"\\b(?:[a-z_][0-9a-z_]+(_t|_T))\\b", true},
  };
  for (const auto& [pattern, is_list] : patterns) EXPECT_EQ(Regex::compile(pattern, {})->is_word_list(), is_list) << pattern;
  RegexOptions caseless;
  caseless.case_sensitive = false;
  EXPECT_FALSE(Regex::compile("\\b(?:a|b)\\b", caseless)->is_word_list());
  RegexOptions anchored;
  anchored.anchored = true;
  EXPECT_FALSE(Regex::compile("\\b(?:a|b)\\b", anchored)->is_word_list());
}

TEST(RegexPrecheck, RulesOutWhatCannotMatch) {
  const auto quote = Regex::compile("\"[^\"]*\"", {});
  EXPECT_FALSE(quote->may_match(units_of(U"int x = 1;"), 10, 0));
  const auto anchored = Regex::compile("^#", {});
  // The "#" is present, so it is the position that rules this out: "^" cannot hold at 1.
  EXPECT_FALSE(anchored->may_match(units_of(U"a#"), 2, 1));
}

// A deferred pattern that does not compile acts as one without matches, and the reason must be
// asked for with compiles(); cached() and compile() throw at once.
TEST(RegexDeferred, ABrokenPatternNeverMatchesAndSaysWhy) {
  const auto broken = Regex::deferred("(ab", {});
  MatchGroups m;
  EXPECT_FALSE(broken->may_match(units_of(U"ab"), 2, 0));
  EXPECT_FALSE(broken->search(U"ab", 0, m));
  std::string error;
  EXPECT_FALSE(broken->compiles(&error));
  EXPECT_NE(error.find("/(ab/"), std::string::npos) << error;
  EXPECT_THROW(Regex::cached("(ab", {}), RegexError);
  EXPECT_THROW(Regex::compile("(ab", {}), RegexError);
}

// Searches start in the interpreter and move to compiled code once a pattern runs often; the
// answers, groups and lookbehind included, must not change on the way.
TEST(RegexDeferred, AnswersStayTheSameWhenMachineCodeTakesOver) {
  const auto regex = Regex::deferred("(?<![\\w.])(0|[1-9][0-9]*)([uUlL]*)(?![\\w.])", {});
  const std::u32string subject = U"x = 10u + a1 + 0 + 3.5 + 7L;";
  std::vector<std::vector<std::size_t>> first_round;
  for (int round = 0; round < 20; ++round) {
    for (std::size_t from = 0; from <= subject.size(); ++from) {
      MatchGroups m;
      // No match is stored as an empty list, so a change between finding and not finding also
      // shows up in the comparison.
      std::vector<std::size_t> answer = regex->search(subject, from, m, 20) ? m.offsets : std::vector<std::size_t>{};
      if (round == 0)
        first_round.push_back(std::move(answer));
      else
        ASSERT_EQ(answer, first_round[from]) << "round " << round << " from " << from;
    }
  }
  MatchGroups m;
  ASSERT_TRUE(regex->search(subject, 0, m));
  // The offsets are start and end pairs for the whole match and then each group: "10u" is 4 to 7,
  // the digits 4 to 6 and the suffix 6 to 7. A search from 5 must skip the "0" there, since the
  // lookbehind still sees the "1", and goes on to the lone "0" at 15.
  EXPECT_EQ(m.offsets, (std::vector<std::size_t>{4, 7, 4, 6, 6, 7}));
}

}  // namespace
}  // namespace syntax

#pragma once
// One language-definition file as parsed data, before any regex is compiled. Style and context
// references are kept qualified ("lang:id") so the compiler can follow them across files.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace syntax {

// A regex as written, with the options set on its own element (unset = the file's default).
struct RegexSource {
  std::string text;
  std::optional<bool> case_sensitive;
  std::optional<bool> extended;
  bool dupnames = false;

  bool operator==(const RegexSource&) const = default;
};

struct IncludeItem {
  std::optional<std::size_t> inline_context;  // a context defined right here
  std::string ref_lang;                       // a reference: language id ...
  std::string ref_id;                         // ... and context id
  bool splice_children = false;               // "lang:id:*" or "lang:*"
  std::optional<std::string> style_override;  // qualified style id
  bool ignore_style = false;
  bool original = false;

  bool operator==(const IncludeItem&) const = default;
};

enum class SubPatternWhere { Match, Start, End };

struct SubPatternDef {
  std::string group;  // a number or a group name
  SubPatternWhere where = SubPatternWhere::Match;
  std::string style;  // qualified, empty = none

  bool operator==(const SubPatternDef&) const = default;
};

enum class ContextKind { Simple, Keyword, Container, Group };

struct ContextDef {
  std::string id;  // empty for an anonymous inline context
  ContextKind kind = ContextKind::Group;
  std::string style;  // qualified, empty = none
  bool style_inside = false;
  bool extend_parent = true;
  bool end_parent = false;
  bool end_at_line_end = false;
  bool once_only = false;
  bool first_line_only = false;
  RegexSource match;  // simple
  RegexSource start;  // container
  std::optional<RegexSource> end;
  std::vector<std::string> keywords;
  std::optional<std::string> prefix;
  std::optional<std::string> suffix;
  std::vector<IncludeItem> includes;
  std::vector<SubPatternDef> sub_patterns;

  bool operator==(const ContextDef&) const = default;
};

struct RegexDefine {
  RegexSource source;

  bool operator==(const RegexDefine&) const = default;
};

struct LangDefinition {
  std::string id;
  std::string name;
  std::string section;
  bool hidden = false;
  std::vector<std::string> globs;
  std::vector<std::string> mimetypes;
  std::unordered_map<std::string, std::string> style_map_to;  // style id -> qualified map-to or ""
  bool default_case_sensitive = true;
  std::optional<std::string> keyword_char_class;
  std::unordered_map<std::string, RegexDefine> regexes;
  std::vector<ContextDef> contexts;
  std::unordered_map<std::string, std::size_t> context_by_id;
  std::vector<std::pair<std::string, std::string>> replaces;  // qualified id -> qualified ref

  const ContextDef* find_context(std::string_view context_id) const;
  bool operator==(const LangDefinition&) const = default;
  bool has_main_context() const { return find_context(id) != nullptr; }
};

// "a;b;;c" -> {"a","b","c"}
std::vector<std::string> split_list(std::string_view list);

// "id" -> "lang:id"; an already qualified id stays as it is.
std::string qualify(std::string_view lang, std::string_view id);

}  // namespace syntax

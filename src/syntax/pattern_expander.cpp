/*
 * Rewrites the definition files' regex extensions into text that PCRE2 understands. expand scans a
 * pattern once and calls expand_reference for each named regex, which looks up its text and
 * expands that in turn with the depth raised by one. References to the start match pass through
 * unchanged, because their text is known only once a start pattern has matched; has_start_refs
 * detects them and substitute_start_refs fills them in.
 */
#include "syntax/pattern_expander.h"

namespace syntax {
namespace {

// Also ends the recursion for a regex that refers to itself, directly or through others.
constexpr int MAX_DEPTH = 32;

// With the class [a-z] this gives (?<![a-z])(?=[a-z]): nothing is consumed, but the next character
// must be in the class and the previous one must not. keyword_end is the mirror image.
std::string keyword_start(const LangDefinition& lang) {
  if (!lang.keyword_char_class) return "\\b";
  const std::string& kc = *lang.keyword_char_class;
  return "(?<!" + kc + ")(?=" + kc + ")";
}

std::string keyword_end(const LangDefinition& lang) {
  if (!lang.keyword_char_class) return "\\b";
  const std::string& kc = *lang.keyword_char_class;
  return "(?<=" + kc + ")(?!" + kc + ")";
}

std::string expand(std::string_view text, const LangDefinition& lang, const DefinitionLookup& lookup, int depth);

std::string expand_reference(std::string_view ref, const LangDefinition& lang, const DefinitionLookup& lookup,
                             int depth) {
  const LangDefinition* owner = &lang;
  std::string_view id = ref;
  if (const std::size_t colon = ref.find(':'); colon != std::string_view::npos) {
    // From here on the other language is the owner, so its default options apply and unqualified
    // references inside its regex resolve there.
    owner = lookup(ref.substr(0, colon));
    id = ref.substr(colon + 1);
    if (!owner) throw RegexError("unknown language in \\%{" + std::string(ref) + "}");
  }
  const auto it = owner->regexes.find(std::string(id));
  if (it == owner->regexes.end()) throw RegexError("unknown regex \\%{" + std::string(ref) + "}");
  const RegexOptions options = options_for(it->second.source, *owner);
  // Both options are spelled out, on or off, so that those of the surrounding pattern do not leak
  // in. Caseless and not extended gives (?i-x: while case-sensitive and not extended gives (?-ix:
  // instead.
  std::string group = "(?";
  if (!options.case_sensitive) group += 'i';
  if (options.extended) group += 'x';
  if (options.case_sensitive || !options.extended) {
    group += '-';
    if (options.case_sensitive) group += 'i';
    if (!options.extended) group += 'x';
  }
  group += ':';
  group += expand(it->second.source.text, *owner, lookup, depth + 1);
  if (options.extended) group += '\n';  // a trailing # comment must not swallow the ')'
  group += ')';
  return group;
}

std::string expand(std::string_view text, const LangDefinition& lang, const DefinitionLookup& lookup, int depth) {
  if (depth > MAX_DEPTH) throw RegexError("regex references nest too deeply");
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' || i + 1 >= text.size()) {
      out.push_back(c);
      continue;
    }
    const char next = text[i + 1];
    // An escape is copied as a pair. In two backslashes followed by %{x} the second is thereby
    // used up, and the braces are not taken for a reference.
    if (next != '%' || i + 2 >= text.size()) {
      out.push_back(c);
      out.push_back(next);
      ++i;
      continue;
    }
    const char kind = text[i + 2];
    if (kind == '[') {
      out += keyword_start(lang);
      i += 2;
    } else if (kind == ']') {
      out += keyword_end(lang);
      i += 2;
    } else if (kind == '{') {
      const std::size_t close = text.find('}', i + 3);
      if (close == std::string_view::npos) throw RegexError("unterminated \\%{ in regex");
      const std::string_view ref = text.substr(i + 3, close - (i + 3));
      if (ref.find('@') != std::string_view::npos)
        out.append(text.substr(i, close + 1 - i));  // a start reference, resolved per instance
      else
        out += expand_reference(ref, lang, lookup, depth);
      // The loop's own increment then steps past the closing brace.
      i = close;
    } else {
      out.push_back(c);
      out.push_back(next);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string expand_pattern(std::string_view text, const LangDefinition& lang, const DefinitionLookup& lookup) {
  return expand(text, lang, lookup, 0);
}

RegexOptions options_for(const RegexSource& source, const LangDefinition& lang) {
  RegexOptions options;
  // The element's own setting beats the file's default; extended has no file-wide default and is
  // off unless asked for.
  options.case_sensitive = source.case_sensitive.value_or(lang.default_case_sensitive);
  options.extended = source.extended.value_or(false);
  options.dupnames = source.dupnames;
  return options;
}

bool has_start_refs(std::string_view pattern) {
  std::size_t at = 0;
  while ((at = pattern.find("\\%{", at)) != std::string_view::npos) {
    const std::size_t close = pattern.find('}', at);
    // An unterminated reference ends the search, in line with substitute_start_refs, which copies
    // such a tail as it is.
    if (close == std::string_view::npos) return false;
    if (pattern.substr(at, close - at).find("@start") != std::string_view::npos) return true;
    at = close;
  }
  return false;
}

std::string substitute_start_refs(std::string_view pattern,
                                  const std::function<std::string(std::string_view group)>& group_text) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t ref = pattern.find("\\%{", at);
    const std::size_t close = ref == std::string_view::npos ? ref : pattern.find('}', ref);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(at));
      return out;
    }
    const std::string_view body = pattern.substr(ref + 3, close - (ref + 3));
    const std::size_t marker = body.find("@start");
    out.append(pattern.substr(at, ref - at));
    // For \%{1@start} the callback gets "1". Its text is escaped so that a start match of ** is
    // looked for literally and not read as quantifiers.
    if (marker == std::string_view::npos)
      out.append(pattern.substr(ref, close + 1 - ref));
    else
      out += regex_escape(group_text(body.substr(0, marker)));
    at = close + 1;
  }
}

}  // namespace syntax

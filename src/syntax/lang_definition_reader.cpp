/*
 * Builds a LangDefinition from the XML tree of a definition file. The root supplies the id, name
 * and section, then each known child element goes to its own reader, with Parser handling contexts
 * that nest through include lists. Contexts land in one flat vector and are pointed to by index,
 * while references by language and id are stored unresolved. The language id has to be set before
 * the children are read, because styles and local references are qualified with it. Elements with
 * unknown names are skipped.
 */
#include "syntax/lang_definition_reader.h"

#include <stdexcept>

#include "syntax/xml_tree.h"

namespace syntax {

namespace {

// The fallback applies only when the attribute is missing. A present value other than exactly
// "true", such as "1" or "TRUE", reads as false even where the fallback is true.
bool flag(const XmlElement& e, std::string_view key, bool fallback) {
  const std::string* v = e.attribute(key);
  if (!v) return fallback;
  return *v == "true";
}

// Absence stays distinct from false, so that options_for can apply its defaults later.
std::optional<bool> optional_flag(const XmlElement& e, std::string_view key) {
  const std::string* v = e.attribute(key);
  if (!v) return std::nullopt;
  return *v == "true";
}

RegexSource regex_source(const XmlElement& e) {
  RegexSource r;
  r.text = e.text;
  r.case_sensitive = optional_flag(e, "case-sensitive");
  r.extended = optional_flag(e, "extended");
  r.dupnames = flag(e, "dupnames", false);
  return r;
}

class Parser {
 public:
  explicit Parser(LangDefinition& lang) : lang_(lang) {}

  // All regexes share one table for the language, however deeply the element is nested, and a
  // later one with the same id replaces the earlier.
  void define_regex(const XmlElement& e) { lang_.regexes[e.attribute_or("id", "")] = RegexDefine{regex_source(e)}; }

  std::size_t context(const XmlElement& e) {
    const std::size_t index = lang_.contexts.size();
    // The slot is taken before the children are parsed, so a context has a lower index than the
    // contexts nested in it.
    lang_.contexts.emplace_back();
    // Built in a local because nested contexts grow the vector, which would invalidate a reference
    // into it.
    ContextDef def = definition(e);
    // The first registration of an id wins. Nested contexts register while the definition is being
    // built, hence before the context around them.
    if (!def.id.empty()) lang_.context_by_id.emplace(def.id, index);
    lang_.contexts[index] = std::move(def);
    return index;
  }

 private:
  // An empty id stays empty, so that "no style" does not turn into a qualified name.
  std::string style(std::string_view id) const { return id.empty() ? std::string() : qualify(lang_.id, id); }

  ContextDef definition(const XmlElement& e) {
    ContextDef def;
    def.id = e.attribute_or("id", "");
    def.style = style(e.attribute_or("style-ref", ""));
    def.style_inside = flag(e, "style-inside", false);
    def.extend_parent = flag(e, "extend-parent", true);
    def.end_parent = flag(e, "end-parent", false);
    def.end_at_line_end = flag(e, "end-at-line-end", false);
    def.once_only = flag(e, "once-only", false);
    def.first_line_only = flag(e, "first-line-only", false);
    bool has_match = false;
    bool has_start = false;
    for (const XmlElement& c : e.children) {
      if (c.name == "match") {
        def.match = regex_source(c);
        has_match = true;
      } else if (c.name == "start") {
        def.start = regex_source(c);
        has_start = true;
      } else if (c.name == "end") {
        def.end = regex_source(c);
      } else if (c.name == "keyword") {
        def.keywords.push_back(c.text);
      } else if (c.name == "prefix") {
        def.prefix = c.text;
      } else if (c.name == "suffix") {
        def.suffix = c.text;
      } else if (c.name == "include") {
        include(c, def);
      } else if (c.name == "define-regex") {
        define_regex(c);
      }
    }
    // A match element outranks start, and start outranks keywords. A context with none of them,
    // for instance one with only includes, becomes a Group.
    if (has_match)
      def.kind = ContextKind::Simple;
    else if (has_start)
      def.kind = ContextKind::Container;
    else if (!def.keywords.empty())
      def.kind = ContextKind::Keyword;
    else
      def.kind = ContextKind::Group;
    return def;
  }

  void include(const XmlElement& list, ContextDef& owner) {
    for (const XmlElement& c : list.children) {
      if (c.name == "define-regex") define_regex(c);
      if (c.name != "context") continue;
      // Tested before ref, so an element carrying both attributes is a sub-pattern. A missing or
      // unknown "where" means Match.
      if (const std::string* group = c.attribute("sub-pattern")) {
        SubPatternDef sub;
        sub.group = *group;
        const std::string where = c.attribute_or("where", "");
        sub.where = where == "start" ? SubPatternWhere::Start
                    : where == "end" ? SubPatternWhere::End
                                     : SubPatternWhere::Match;
        sub.style = style(c.attribute_or("style-ref", ""));
        owner.sub_patterns.push_back(std::move(sub));
      } else if (const std::string* ref = c.attribute("ref")) {
        owner.includes.push_back(reference(*ref, c));
      } else {
        IncludeItem item;
        // This may reallocate the context vector; the owner is unaffected, being the local that
        // definition() is still filling.
        item.inline_context = context(c);
        owner.includes.push_back(std::move(item));
      }
    }
  }

  IncludeItem reference(std::string_view ref, const XmlElement& e) const {
    IncludeItem item;
    // The suffix must go before the colon search, or "comment:*" would read as language "comment"
    // with id "*". "def:comment:*" becomes language "def", id "comment", with the children spliced
    // in.
    if (ref.size() >= 2 && ref.substr(ref.size() - 2) == ":*") {
      item.splice_children = true;
      ref.remove_suffix(2);
    }
    const std::size_t colon = ref.find(':');
    if (colon == std::string_view::npos) {
      item.ref_lang = lang_.id;
      item.ref_id = std::string(ref);
    } else {
      item.ref_lang = std::string(ref.substr(0, colon));
      item.ref_id = std::string(ref.substr(colon + 1));
    }
    if (const std::string* s = e.attribute("style-ref")) item.style_override = style(*s);
    item.ignore_style = flag(e, "ignore-style", false);
    item.original = flag(e, "original", false);
    return item;
  }

  LangDefinition& lang_;
};

void read_metadata(const XmlElement& metadata, LangDefinition& lang) {
  for (const XmlElement& p : metadata.children) {
    if (p.name != "property") continue;
    const std::string name = p.attribute_or("name", "");
    // A second globs property replaces the first, while mimetypes add up over both spellings of
    // the name.
    if (name == "globs") lang.globs = split_list(p.text);
    if (name == "mimetypes" || name == "mimetype") {
      for (std::string& m : split_list(p.text)) lang.mimetypes.push_back(std::move(m));
    }
  }
}

void read_styles(const XmlElement& styles, LangDefinition& lang) {
  for (const XmlElement& s : styles.children) {
    if (s.name != "style") continue;
    const std::string map_to = s.attribute_or("map-to", "");
    // A style without a target keeps an entry with an empty string, so it is still known to exist.
    lang.style_map_to[s.attribute_or("id", "")] = map_to.empty() ? std::string() : qualify(lang.id, map_to);
  }
}

void read_definitions(const XmlElement& definitions, LangDefinition& lang) {
  Parser parser(lang);
  for (const XmlElement& d : definitions.children) {
    if (d.name == "context") {
      parser.context(d);
    } else if (d.name == "define-regex") {
      parser.define_regex(d);
    } else if (d.name == "replace") {
      lang.replaces.emplace_back(qualify(lang.id, d.attribute_or("id", "")),
                                 qualify(lang.id, d.attribute_or("ref", "")));
    }
  }
}

}  // namespace

LangDefinition parse_lang_definition(std::string_view xml) {
  const XmlElement root = parse_xml(xml);
  if (root.name != "language") throw std::runtime_error("not a language definition");
  LangDefinition lang;
  lang.id = root.attribute_or("id", "");
  if (lang.id.empty()) throw std::runtime_error("language without id");
  // Each lookup is the fallback of the one before: name, then _name, then the id, which is known
  // to be non-empty here.
  lang.name = root.attribute_or("name", root.attribute_or("_name", lang.id));
  lang.section = root.attribute_or("section", root.attribute_or("_section", ""));
  lang.hidden = flag(root, "hidden", false);
  // Regex elements keep their own settings unset when absent, so default-regex-options works
  // wherever it stands among the children.
  for (const XmlElement& c : root.children) {
    if (c.name == "metadata") read_metadata(c, lang);
    if (c.name == "styles") read_styles(c, lang);
    if (c.name == "default-regex-options") lang.default_case_sensitive = flag(c, "case-sensitive", true);
    if (c.name == "keyword-char-class") lang.keyword_char_class = c.text;
    if (c.name == "definitions") read_definitions(c, lang);
  }
  return lang;
}

}  // namespace syntax

/*
 * Resolves a language id, a file name or a text to a shared Language object. The file-name and
 * content lookups scan the embedded table for the best id and then go through by_id, which answers
 * a few fixed ids with the program's own lexers and otherwise builds a DefinitionLanguage from the
 * definition store. Built languages stay in a map guarded by a mutex, so later calls for the same
 * id share one object. Hidden entries and those without a main context are skipped by these
 * lookups.
 */
#include "syntax/registry.h"

#include <fnmatch.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "syntax/builtin_lexers.h"
#include "syntax/content_guess.h"
#include "syntax/embedded_langs.h"
#include "syntax/lang_definition.h"
#include "syntax/lang_definition_packing.h"
#include "syntax/definition_language.h"

namespace syntax {
namespace {

constexpr std::size_t CONTENT_GUESS_BYTES = 64 * 1024;

// When several languages claim the same glob or MIME type, these win, in this order.
constexpr std::array<std::string_view, 2> PREFERRED{"python3", "sh"};

// A binary search, so the embedded table must stay sorted by id in plain string_view order. The
// pointer refers to a table entry.
const EmbeddedLang* embedded(std::string_view id) {
  const auto langs = embedded_langs();
  const auto it = std::lower_bound(langs.begin(), langs.end(), id,
                                   [](const EmbeddedLang& l, std::string_view key) { return l.id < key; });
  // lower_bound stops at the first id not less than the key, which may be a different language,
  // hence the equality test.
  return it != langs.end() && it->id == id ? &*it : nullptr;
}

bool offered(const EmbeddedLang& l) { return !l.hidden && l.has_main_context; }

// Earlier entries of PREFERRED score higher: "python3" gives 2, "sh" gives 1 and anything else 0.
int preference(std::string_view id) {
  const auto it = std::find(PREFERRED.begin(), PREFERRED.end(), id);
  return it == PREFERRED.end() ? 0 : static_cast<int>(PREFERRED.end() - it);
}

// Exact names beat wildcard globs; among those more literal characters beat fewer.
int specificity(std::string_view glob) {
  // "Makefile" scores 10008 and "*.py" scores 3. Brackets and the characters between them count as
  // literal.
  const bool wild = glob.find_first_of("*?[") != std::string_view::npos;
  const auto literal = std::count_if(glob.begin(), glob.end(), [](char c) { return c != '*' && c != '?'; });
  return (wild ? 0 : 10000) + static_cast<int>(literal);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// libmagic names a few types differently from the definitions.
std::string_view definition_mime(std::string_view magic_mime) {
  if (magic_mime == "text/x-script.python") return "text/x-python3";
  return magic_mime;
}

bool generic_mime(std::string_view mime) {
  return mime == "text/plain" || mime == "application/octet-stream" || mime == "inode/x-empty" ||
         mime == "application/x-empty" || mime.empty();
}

}  // namespace

const Registry& Registry::instance() {
  static const Registry registry;
  return registry;
}

// The loader looks ids up without the offered() test, so the store can still unpack definitions
// that by_id refuses to hand out.
Registry::Registry()
    : store_([](std::string_view id) -> std::optional<LangDefinition> {
        if (const EmbeddedLang* l = embedded(id)) return unpack_lang_definition(l->packed);
        return std::nullopt;
      }) {}

std::shared_ptr<const Language> Registry::by_id(std::string_view id) const {
  if (id == "text-with-comment") return text_with_comment_lexer();
  if (id == "unix-config") return unix_config_lexer();
  if (id == "text") return plain_text_lexer();
  const EmbeddedLang* l = embedded(id);
  if (!l || !offered(*l)) return nullptr;
  // Held through construction so that concurrent callers get the same object. The mutex is not
  // recursive, so the construction must not lead back here for an embedded language.
  const std::lock_guard lock(mutex_);
  if (const auto it = languages_.find(id); it != languages_.end()) return it->second;
  auto language = std::make_shared<const DefinitionLanguage>(store_, id);
  return languages_.emplace(std::string(id), std::move(language)).first->second;
}

std::shared_ptr<const Language> Registry::by_filename(std::string_view path) const {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  const std::string base(path.substr(path.rfind('/') + 1));
  const EmbeddedLang* best = nullptr;
  int best_score = -1;
  for (const EmbeddedLang& l : embedded_langs()) {
    if (!offered(l)) continue;
    for (const std::string& glob : split_list(l.globs)) {
      if (fnmatch(glob.c_str(), base.c_str(), FNM_PERIOD) != 0 && fnmatch(glob.c_str(), base.c_str(), 0) != 0)
        continue;
      // The factor 8 exceeds the largest preference, 2, so preference only settles ties: for
      // "*.py" python3 gets 26 and an unlisted language 24. On equal scores the earlier table
      // entry stays.
      const int score = specificity(glob) * 8 + preference(l.id);
      if (score > best_score) {
        best = &l;
        best_score = score;
      }
    }
  }
  return best ? by_id(best->id) : nullptr;
}

std::shared_ptr<const Language> Registry::known(std::string_view id_or_name) const {
  std::string id(id_or_name);
  if (auto l = by_id(id)) return l;
  // "python2" -> "python", "perl5" -> "perl"
  while (!id.empty() && std::isdigit(static_cast<unsigned char>(id.back()))) id.pop_back();
  // Digits go only after the exact id has failed, so "python3" is not reduced while that id is
  // known. The name comparison below uses the unstripped input.
  if (id != id_or_name)
    if (auto l = by_id(id)) return l;
  for (const EmbeddedLang& l : embedded_langs())
    if (offered(l) && lower(l.name) == lower(id_or_name)) return by_id(l.id);
  return nullptr;
}

std::shared_ptr<const Language> Registry::guess_by_content(std::string_view text) const {
  const std::string_view head = text.substr(0, CONTENT_GUESS_BYTES);
  // A shebang or modeline naming an unknown language does not end the guess; the next method is
  // tried.
  if (const auto id = language_from_shebang(head))
    if (auto l = known(*id)) return l;
  if (const auto id = language_from_modeline(text))
    if (auto l = known(*id)) return l;
  const auto magic = mime_type_of(head);
  // These types say nothing about the language, so no table entry is chosen by them.
  if (!magic || generic_mime(*magic)) return nullptr;
  const std::string mime(definition_mime(*magic));
  const EmbeddedLang* best = nullptr;
  for (const EmbeddedLang& l : embedded_langs()) {
    if (!offered(l)) continue;
    const auto types = split_list(l.mimetypes);
    if (std::find(types.begin(), types.end(), mime) == types.end()) continue;
    if (!best || preference(l.id) > preference(best->id)) best = &l;
  }
  return best ? by_id(best->id) : nullptr;
}

std::vector<std::string> Registry::ids() const {
  std::vector<std::string> out;
  for (const EmbeddedLang& l : embedded_langs())
    if (offered(l)) out.emplace_back(l.id);
  return out;
}

}  // namespace syntax

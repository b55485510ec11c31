// Language-definition files are XML the user may drop in. Parses the input as one, then builds
// every context of it (expanding and compiling every regex) against the embedded definitions it
// may refer to, and highlights a few lines with it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "syntax/definition_language.h"
#include "syntax/definition_store.h"
#include "syntax/embedded_langs.h"
#include "syntax/lang_definition.h"
#include "syntax/lang_definition_packing.h"
#include "syntax/lang_definition_reader.h"

namespace {

std::optional<syntax::LangDefinition> embedded(std::string_view id) {
  for (const syntax::EmbeddedLang& lang : syntax::embedded_langs()) {
    if (lang.id == id) return syntax::unpack_lang_definition(lang.packed);
  }
  return std::nullopt;
}

constexpr std::u32string_view LINES[] = {
    U"int main(void) { return 0; } /* comment */ // more",
    U"  \"string with \\\" escape\" 'c' 0x1F 1.5e3 TODO: FIXME",
    U"<tag attr=\"v\">&amp; text</tag> # hash $var @decorator",
    U"def f(x): return x if x else None  -- dashes ;; semis",
    U"\u00e9\u4e2d\u6587 \U0001F600 end",
    U"",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  std::optional<syntax::LangDefinition> parsed;
  try {
    parsed = syntax::parse_lang_definition(xml);
  } catch (const std::exception&) {
    return 0;  // malformed files are refused, which is all that is asked of them
  }
  const std::string id = parsed->id;
  const syntax::DefinitionStore store([&](std::string_view lang_id) -> std::optional<syntax::LangDefinition> {
    if (lang_id == id) return *parsed;
    return embedded(lang_id);
  });
  try {
    const syntax::DefinitionLanguage language(store, id);
    (void)language.build_everything();
    syntax::LineState state = language.initial_state();
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::u32string_view line : LINES) (void)language.highlight_line(line, state);
    }
  } catch (const std::exception&) {
    // A definition without a main context, or one that refers to a malformed file.
  }
  return 0;
}

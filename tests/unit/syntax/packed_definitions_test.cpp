// The program carries its language definitions packed: each must read back exactly as the
// definition file parses, and the index built with them must agree with the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "syntax/embedded_langs.h"
#include "syntax/lang_definition_packing.h"
#include "syntax/lang_definition_reader.h"
#include "syntax/registry.h"

namespace syntax {
namespace {

// Compares the definitions built into the program with the .lang files on disk, and checks that
// damaged packed bytes are rejected. Each file is read as raw bytes, parsed and matched by its id,
// first with the definition the registry loads and then with the entry in the embedded index,
// whose lists are strings joined with semicolons. The last test packs a tiny definition in memory
// and needs no files.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// An empty list gives an empty string; "a" and "b" give "a;b", with no trailing separator.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ";") + item;
  return out;
}

TEST(PackedDefinitions, EachLanguageLoadedAloneEqualsItsParsedFile) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PLOK_LANG_DIR)) {
    if (entry.path().extension() != ".lang") continue;
    ++files;
    const LangDefinition parsed = parse_lang_definition(file_text(entry.path()));
    SCOPED_TRACE(parsed.id);
    const LangDefinition* loaded = Registry::instance().definitions().find(parsed.id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(*loaded == parsed);
    const auto& index = embedded_langs();
    const auto it = std::find_if(index.begin(), index.end(), [&](const EmbeddedLang& l) { return l.id == parsed.id; });
    ASSERT_NE(it, index.end());
    EXPECT_EQ(it->name, parsed.name);
    EXPECT_EQ(it->hidden, parsed.hidden);
    EXPECT_EQ(it->has_main_context, parsed.has_main_context());
    EXPECT_EQ(it->globs, joined(parsed.globs));
    EXPECT_EQ(it->mimetypes, joined(parsed.mimetypes));
  }
  // The loop goes from files to index entries only; the count also catches an entry that has no
  // file behind it.
  EXPECT_EQ(files, embedded_langs().size());
}

TEST(PackedDefinitions, CutOrPaddedBytesAreRefused) {
  const std::string packed = pack_lang_definition(parse_lang_definition(
      R"(<language id="t" name="T" version="2.0"><definitions><context id="t">)"
      R"(<match>a+</match></context></definitions></language>)"));
  EXPECT_EQ(unpack_lang_definition(packed).id, "t");
  // Each proper prefix is tried, the empty one included, so a cut at whatever byte must throw and
  // not yield a partial definition.
  for (std::size_t size = 0; size < packed.size(); ++size)
    EXPECT_THROW(unpack_lang_definition(packed.substr(0, size)), std::runtime_error) << size;
  EXPECT_THROW(unpack_lang_definition(packed + '\0'), std::runtime_error);
}

}  // namespace
}  // namespace syntax

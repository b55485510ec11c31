// Finding a language by file name and by content.
#include "syntax/registry.h"

#include <gtest/gtest.h>

#include "syntax/content_guess.h"

namespace syntax {
namespace {

// A null result becomes "(none)", so lookups that find nothing can share a table with those that
// do, and a failed check prints an id instead of a pointer.
std::string id_or_none(const std::shared_ptr<const Language>& language) {
  return language ? language->id() : "(none)";
}

TEST(FilenameLookup, GlobsMatchTheBaseName) {
  // Only the part after the last slash counts: "dir.c/file" finds nothing although its directory
  // ends in ".c". Headers have an id of their own, "chdr", and "Makefile" is listed in both
  // capitalisations because a glob may tell them apart.
  const std::pair<const char*, const char*> cases[] = {
      {"foo.c", "c"},
      {"src/deep/dir/foo.c", "c"},
      {"x.py", "python3"},
      {"CMakeLists.txt", "cmake"},
      {"/abs/path/CMakeLists.txt", "cmake"},
      {"Makefile", "makefile"},
      {"makefile", "makefile"},
      {"rules.mk", "makefile"},
      {"x.h", "chdr"},
      {"notes.md", "markdown"},
      {"conf.yml", "yaml"},
      {"run.sh", "sh"},
      {".bash_profile", "sh"},
      {"a.cpp", "cpp"},
      {"setup.ini", "ini"},
      {"no_extension", "(none)"},
      {"file.unknownext", "(none)"},
      {"dir.c/file", "(none)"},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(id_or_none(Registry::instance().by_filename(path)), expected) << path;
}

TEST(ContentGuess, ShebangNamesTheInterpreter) {
  // The interpreter has to be found behind a path, behind env and its -S option, after a space
  // following "#!", and with arguments after it. Names are then mapped to language ids: bash to
  // "sh", python to "python3", node to "js".
  const std::pair<const char*, const char*> cases[] = {
      {"#!/usr/bin/env python3\nprint(1)\n", "python3"},
      {"#!/usr/bin/python\n", "python3"},
      {"#!/bin/bash\necho hi\n", "sh"},
      {"#!/bin/sh -e\n", "sh"},
      {"#!/usr/bin/env -S perl -w\n", "perl"},
      {"#! /usr/bin/ruby\n", "ruby"},
      {"#!/usr/bin/env node\n", "js"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(id_or_none(Registry::instance().guess_by_content(text)), expected) << text;
}

TEST(ContentGuess, ModelinesNameTheLanguage) {
  EXPECT_EQ(language_from_modeline("x\n# vim: set ft=yaml:\n"), "yaml");
  EXPECT_EQ(language_from_modeline("# -*- mode: python -*-\n"), "python3");
  EXPECT_EQ(language_from_modeline("plain text\n"), std::nullopt);
  std::string long_text = "# vim: ft=sh\n";
  for (int i = 0; i < 20; ++i) long_text += "line\n";
  // The modeline is the first of 21 lines here, so it is found from the start of the text, however
  // far away the end is.
  EXPECT_EQ(language_from_modeline(long_text), "sh");
  long_text += "# vim: ft=perl\n\n";
  // Cutting up to the first line break removes the sh modeline. What is left is 20 plain lines,
  // the perl modeline and an empty line, so this one is found from the end.
  EXPECT_EQ(language_from_modeline(long_text.substr(long_text.find('\n') + 1)), "perl");
  EXPECT_EQ(language_from_modeline("x\n# vim: ft=perl\n" + std::string(20, '\n') + "end"), "perl");
  EXPECT_EQ(language_from_modeline("a\nb\nc\nd\ne\nf\n# vim: ft=perl\ng\nh\ni\nj\nk\nl\n"), std::nullopt);
  EXPECT_EQ(id_or_none(Registry::instance().guess_by_content("// vim: ft=cpp\nint x;\n")), "cpp");
}

TEST(ContentGuess, MimeTypeMapsThroughDefinitions) {
  // Neither this text nor the Python one below has a shebang or a modeline, so the guess must come
  // from the code itself.
  const auto guessed = Registry::instance().guess_by_content(
      "#include <stdio.h>\n\nint main(void)\n{\n  printf(\"hello\\n\");\n  return 0;\n}\n");
  EXPECT_EQ(id_or_none(guessed), "c");
  const auto python = Registry::instance().guess_by_content(
      "import os\n\ndef main():\n    print(\"x\")\n\nif __name__ == \"__main__\":\n    main()\n");
  EXPECT_EQ(id_or_none(python), "python3");
}

TEST(ContentGuess, PlainProseAndEmptyTextGiveNone) {
  EXPECT_EQ(Registry::instance().guess_by_content("Just some words.\nAnd another line of them.\n"), nullptr);
  EXPECT_EQ(Registry::instance().guess_by_content(""), nullptr);
}

}  // namespace
}  // namespace syntax

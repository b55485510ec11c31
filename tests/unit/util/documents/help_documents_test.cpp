/*
 * Covers reading a document from disk, including bad bytes and a missing file, and the documents
 * built into the program, which are recognised by how they begin or end.
 */
#include "util/documents/help_documents.h"

#include <gtest/gtest.h>

#include "unit/util/temp_dir.h"

namespace plok {
namespace {

TEST(HelpDocuments, FilesAreReadAsUtf8AndAMissingOneGivesANote) {
  const TempDir dir;
  EXPECT_EQ(read_document_file(dir.write("plain.md", "# Title\nÄ text\n")), "# Title\nÄ text\n");
  // A byte that is not UTF-8 becomes U+FFFD instead of garbling the dialog.
  EXPECT_EQ(read_document_file(dir.write("latin1.txt", "caf\xe9\n")), "caf\xef\xbf\xbd\n");
  // Nothing was written under this name. The reader answers with text that can be shown, quoting
  // the path as it was passed.
  const std::string missing = dir / "README.md";
  EXPECT_EQ(read_document_file(missing), "The file \"" + missing + "\" was not found in the current directory.\n");
}

TEST(HelpDocuments, EmbeddedDocumentsAreTheProjectsOwn) {
  EXPECT_TRUE(get_readme().starts_with("# plok\n"));
  EXPECT_TRUE(get_changelog().starts_with("# Changelog\n"));
  // Two line breaks at the end: the text's own and the appended one.
  EXPECT_TRUE(get_changelog().ends_with("\n\n"));  // one line break appended
  EXPECT_TRUE(get_license().starts_with("MIT License\n"));
  EXPECT_NE(get_license().find("the plok authors"), std::string::npos);
  EXPECT_TRUE(get_third_party_licenses().starts_with("Third-party licences of plok\n"));
}

}  // namespace
}  // namespace plok

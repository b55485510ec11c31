/*
 * Serves each help text as a string of its own, taken from the embedded copy if the build has one
 * and from a file otherwise. A missing file yields a readable note rather than an error, so
 * callers have no failure to handle.
 */
#include "util/documents/help_documents.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "base/utf8.h"
#include "util/documents/embedded_documents.h"

namespace plok {
namespace {

std::string document(std::optional<std::string_view> embedded, const char* fallback_file) {
  return embedded ? std::string(*embedded) : read_document_file(fallback_file);
}

}  // namespace

// A development build without the file still opens the dialog, with a note instead of the text.
std::string read_document_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "The file \"" + path + "\" was not found in the current directory.\n";
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Valid UTF-8 is returned byte for byte; only invalid input takes the round trip through UTF-32,
  // which yields text that can be shown.
  return base::utf8::is_valid(bytes) ? bytes : base::to_utf8(base::to_u32(bytes));
}

std::string get_readme() { return document(embedded_readme(), "README.md"); }

std::string get_changelog() {
  const auto embedded = embedded_changelog();
  return embedded ? std::string(*embedded) + "\n" : read_document_file("CHANGELOG.md");
}

std::string get_license() { return document(embedded_license(), "LICENSE"); }

std::string get_third_party_licenses() {
  return document(embedded_third_party_licenses(), "third-party-licenses.txt");
}

}  // namespace plok

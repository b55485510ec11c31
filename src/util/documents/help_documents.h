#pragma once
// The documents of the Help menu, read anew each time: the embedded text, or in a build that
// embeds none the file of that name in the current directory.
#include <string>

namespace plok {

std::string get_readme();
std::string get_changelog();  // ends with one extra line break
std::string get_license();
std::string get_third_party_licenses();

// A document read from a file: its text, with bytes that are not UTF-8 replaced; a short note
// instead when the file cannot be read.
std::string read_document_file(const std::string& path);

}  // namespace plok

#pragma once
// The user documents as the build embedded them (generated embedded_documents.cpp); nullopt in a
// build that embeds none.
#include <optional>
#include <string_view>

namespace plok {

std::optional<std::string_view> embedded_readme();
std::optional<std::string_view> embedded_changelog();
std::optional<std::string_view> embedded_license();
std::optional<std::string_view> embedded_third_party_licenses();

}  // namespace plok

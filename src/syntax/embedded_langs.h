#pragma once
// The language definitions packed into the binary at build time (lang_definition_packing.h),
// with their index.
#include <span>
#include <string_view>

namespace syntax {

struct EmbeddedLang {
  std::string_view id;
  std::string_view name;
  std::string_view section;
  bool hidden;
  bool has_main_context;
  std::string_view globs;      // ';'-separated
  std::string_view mimetypes;  // ';'-separated
  std::string_view packed;
};

std::span<const EmbeddedLang> embedded_langs();

}  // namespace syntax

/*
 * Decides whether a cluster's width is in doubt, from its length first and its character
 * properties second. The string overload settles clusters of several code points itself and passes
 * a lone non-ASCII one to the code point overload.
 */
#include "tui/text/disputed_width.h"

#include <utf8proc.h>

#include "base/utf8.h"

namespace tui {
namespace {

bool is_conjoining_vowel_or_final_jamo(char32_t c) {
  return (c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF);
}

bool is_emoji_modifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

bool has_disputed_width(char32_t c) {
  if (c > 0x10FFFF) return true;
  // Tested by range because their categories, letter and symbol, are not among those in the
  // switch.
  if (is_conjoining_vowel_or_final_jamo(c) || is_emoji_modifier(c)) return true;
  const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
  switch (p->category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CN:
      return true;
    default:
      break;
  }
  return p->boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC ||
         p->boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR;
}

}  // namespace

bool has_disputed_width(std::string_view cluster) {
  if (cluster.empty()) return false;
  if (static_cast<unsigned char>(cluster[0]) < 0x80) return cluster.size() > 1;  // a base with marks
  const base::Utf8Step first = base::decode_utf8(cluster);
  if (first.kind != base::Utf8Step::Kind::Ok) return false;  // shown as a replacement character
  // Bytes left after the first code point mean a joined cluster: two regional indicators take 8
  // bytes, and the first takes 4.
  return first.length < cluster.size() || has_disputed_width(first.code);
}

}  // namespace tui

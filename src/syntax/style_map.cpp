/*
 * Translates style names of the form "language:style" into token types through one constant table.
 * A lookup compares the whole name with each row until one is equal, and reports a name without a
 * row as having no type of its own. Several styles may share a type, as the def:heading styles do,
 * so the mapping cannot be reversed. The table is fixed at compile time and nothing here changes
 * it, so lookups need no lock and no set-up.
 */
#include "syntax/style_map.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace syntax {
namespace {

using T = TokenType;

// Mostly the def: base styles. A few language styles that never reach a distinct base style
// (diff lines) or that the scheme colours apart (class names, decorators) come first on their
// chain. def:net-address and def:underlined are left out on purpose: they overlay comments and
// strings, which then show through.
constexpr std::pair<std::string_view, TokenType> STYLE_TABLE[] = {
    {"def:comment", T::Comment},
    {"def:shebang", T::CommentHashbang},
    {"def:doc-comment", T::CommentSpecial},
    {"def:doc-comment-element", T::CommentSpecial},
    {"def:note", T::CommentSpecial},
    {"def:constant", T::NameConstant},
    {"def:character", T::LiteralStringChar},
    {"def:string", T::LiteralString},
    {"def:special-char", T::LiteralStringEscape},
    {"def:number", T::LiteralNumber},
    {"def:floating-point", T::LiteralNumberFloat},
    {"def:decimal", T::LiteralNumberInteger},
    {"def:base-n-integer", T::LiteralNumberHex},
    {"def:complex", T::LiteralNumber},
    {"def:special-constant", T::KeywordConstant},
    {"def:boolean", T::KeywordConstant},
    {"def:identifier", T::NameVariable},
    {"def:function", T::NameFunction},
    {"def:builtin", T::NameBuiltin},
    {"def:statement", T::Keyword},
    {"def:keyword", T::Keyword},
    {"def:operator", T::Operator},
    {"def:type", T::KeywordType},
    {"def:preprocessor", T::CommentPreproc},
    {"def:error", T::Error},
    {"def:reserved", T::KeywordReserved},
    {"def:warning", T::GenericError},
    {"def:emphasis", T::GenericEmph},
    {"def:strong-emphasis", T::GenericStrong},
    {"def:inline-code", T::LiteralStringBacktick},
    {"def:insertion", T::GenericInserted},
    {"def:deletion", T::GenericDeleted},
    {"def:link-text", T::NameTag},
    {"def:link-symbol", T::Punctuation},
    {"def:link-destination", T::NameAttribute},
    {"def:heading", T::GenericHeading},
    {"def:heading0", T::GenericHeading},
    {"def:heading1", T::GenericHeading},
    {"def:heading2", T::GenericSubheading},
    {"def:heading3", T::GenericSubheading},
    {"def:heading4", T::GenericSubheading},
    {"def:heading5", T::GenericSubheading},
    {"def:heading6", T::GenericSubheading},
    {"def:thematic-break", T::Punctuation},
    {"def:preformatted-section", T::LiteralStringBacktick},
    {"def:list-marker", T::Punctuation},
    {"diff:added-line", T::GenericInserted},
    {"diff:removed-line", T::GenericDeleted},
    {"diff:changed-line", T::GenericSubheading},
    {"diff:location", T::GenericSubheading},
    {"diff:diff-file", T::GenericHeading},
    {"diff:special-case", T::LiteralString},
    {"python:module-handler", T::KeywordNamespace},
    {"python:class-name", T::NameClass},
    {"python:function-name", T::NameFunction},
    {"python:decorator", T::NameDecorator},
    {"python:multiline-string", T::LiteralStringDoc},
    {"python:builtin-object", T::NameBuiltin},
    {"python:special-variable", T::NameVariableMagic},
    {"python:format", T::LiteralStringInterpol},
    {"sh:variable", T::NameVariable},
    {"makefile:variable", T::NameVariable},
    {"yaml:map-key", T::NameTag},
    {"xml:element-name", T::NameTag},
    {"xml:attribute-name", T::NameAttribute},
    {"xml:entity", T::NameEntity},
};

}  // namespace

// The comparison is exact and case-sensitive, prefix included: "def:heading1" gives GenericHeading
// and "def:heading2" GenericSubheading, while a bare "heading1" gives nothing.
std::optional<TokenType> token_type_for_style(std::string_view qualified_style) {
  // The rows are grouped by topic and not sorted, so this has to be a linear scan; a binary search
  // would miss entries. New rows may go anywhere, but if a name were listed twice, only the first
  // row would count.
  const auto hit = std::find_if(std::begin(STYLE_TABLE), std::end(STYLE_TABLE),
                                [&](const auto& row) { return row.first == qualified_style; });
  // An empty result, and not a default such as Text, lets the caller tell an unlisted style from a
  // mapped one and go on to the next link of its chain. "def:net-address" ends here, for example.
  if (hit == std::end(STYLE_TABLE)) return std::nullopt;
  return hit->second;
}

}  // namespace syntax

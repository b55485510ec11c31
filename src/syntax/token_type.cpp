/*
 * Describes the token types as a tree and derives ancestry tests and dotted names from it. One
 * constant table holds a row per type with its parent and the last part of its name, and the
 * functions find a row by using the enum value as index. Everything else follows the parent links
 * upwards until Token, the root, so each walk relies on those links leading there.
 */
#include "syntax/token_type.h"

#include <array>
#include <cctype>

namespace syntax {
namespace {

// The root is its own parent and has an empty leaf, so code that climbs must stop at Token by
// itself.
struct TypeInfo {
  TokenType type;
  TokenType parent;
  std::string_view leaf;
};

using T = TokenType;

// Indexed by the enum value; the order must follow the enum.
constexpr std::array<TypeInfo, TOKEN_TYPE_COUNT> TYPES{{
    {T::Token, T::Token, ""},
    {T::Text, T::Token, "Text"},
    {T::Whitespace, T::Text, "Whitespace"},
    {T::Error, T::Token, "Error"},
    {T::Other, T::Token, "Other"},
    {T::Keyword, T::Token, "Keyword"},
    {T::KeywordConstant, T::Keyword, "Constant"},
    {T::KeywordDeclaration, T::Keyword, "Declaration"},
    {T::KeywordNamespace, T::Keyword, "Namespace"},
    {T::KeywordPseudo, T::Keyword, "Pseudo"},
    {T::KeywordReserved, T::Keyword, "Reserved"},
    {T::KeywordType, T::Keyword, "Type"},
    {T::Name, T::Token, "Name"},
    {T::NameAttribute, T::Name, "Attribute"},
    {T::NameBuiltin, T::Name, "Builtin"},
    {T::NameBuiltinPseudo, T::NameBuiltin, "Pseudo"},
    {T::NameClass, T::Name, "Class"},
    {T::NameConstant, T::Name, "Constant"},
    {T::NameDecorator, T::Name, "Decorator"},
    {T::NameEntity, T::Name, "Entity"},
    {T::NameException, T::Name, "Exception"},
    {T::NameFunction, T::Name, "Function"},
    {T::NameLabel, T::Name, "Label"},
    {T::NameNamespace, T::Name, "Namespace"},
    {T::NameOther, T::Name, "Other"},
    {T::NameTag, T::Name, "Tag"},
    {T::NameVariable, T::Name, "Variable"},
    {T::NameVariableMagic, T::NameVariable, "Magic"},
    {T::Literal, T::Token, "Literal"},
    {T::LiteralDate, T::Literal, "Date"},
    {T::LiteralString, T::Literal, "String"},
    {T::LiteralStringBacktick, T::LiteralString, "Backtick"},
    {T::LiteralStringChar, T::LiteralString, "Char"},
    {T::LiteralStringDoc, T::LiteralString, "Doc"},
    {T::LiteralStringEscape, T::LiteralString, "Escape"},
    {T::LiteralStringInterpol, T::LiteralString, "Interpol"},
    {T::LiteralStringRegex, T::LiteralString, "Regex"},
    {T::LiteralStringSymbol, T::LiteralString, "Symbol"},
    {T::LiteralNumber, T::Literal, "Number"},
    {T::LiteralNumberFloat, T::LiteralNumber, "Float"},
    {T::LiteralNumberHex, T::LiteralNumber, "Hex"},
    {T::LiteralNumberInteger, T::LiteralNumber, "Integer"},
    {T::Operator, T::Token, "Operator"},
    {T::OperatorWord, T::Operator, "Word"},
    {T::Punctuation, T::Token, "Punctuation"},
    {T::Comment, T::Token, "Comment"},
    {T::CommentHashbang, T::Comment, "Hashbang"},
    {T::CommentMultiline, T::Comment, "Multiline"},
    {T::CommentPreproc, T::Comment, "Preproc"},
    {T::CommentSingle, T::Comment, "Single"},
    {T::CommentSpecial, T::Comment, "Special"},
    {T::Generic, T::Token, "Generic"},
    {T::GenericDeleted, T::Generic, "Deleted"},
    {T::GenericEmph, T::Generic, "Emph"},
    {T::GenericError, T::Generic, "Error"},
    {T::GenericHeading, T::Generic, "Heading"},
    {T::GenericInserted, T::Generic, "Inserted"},
    {T::GenericOutput, T::Generic, "Output"},
    {T::GenericPrompt, T::Generic, "Prompt"},
    {T::GenericStrong, T::Generic, "Strong"},
    {T::GenericSubheading, T::Generic, "Subheading"},
    {T::GenericTraceback, T::Generic, "Traceback"},
}};

// Checked at compile time, so a swapped or inserted row breaks the build instead of giving wrong
// names. A row missing at the end is caught too: the array fills it with zeros, and type 0 does
// not equal its index. The parents are not checked.
constexpr bool table_follows_enum() {
  for (std::size_t i = 0; i < TYPES.size(); ++i)
    if (static_cast<std::size_t>(TYPES[i].type) != i) return false;
  return true;
}
static_assert(table_follows_enum());

// The index is not range-checked; the type must be a real enumerator.
const TypeInfo& info(TokenType type) { return TYPES[static_cast<std::size_t>(type)]; }

// Builds the parent's name first, then adds the leaf: LiteralStringDoc becomes "Literal",
// "Literal.String" and finally "Literal.String.Doc".
std::string joined(TokenType type, bool lower) {
  // Ends the recursion, which would otherwise go on forever because the root's parent is the root.
  if (type == TokenType::Token) return {};
  std::string head = joined(parent_of(type), lower);
  std::string leaf(info(type).leaf);
  if (lower)
    for (char& c : leaf) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The head is empty directly below the root, so "Keyword" gets no leading dot.
  return head.empty() ? leaf : head + "." + leaf;
}

}  // namespace

TokenType parent_of(TokenType type) { return info(type).parent; }

// A type counts as a subtype of itself. LiteralNumberHex reaches Literal after two steps up.
bool is_subtype_of(TokenType type, TokenType ancestor) {
  for (;;) {
    // Tested before the root check so that Token as ancestor is true for the root too.
    if (type == ancestor) return true;
    if (type == TokenType::Token) return false;
    type = parent_of(type);
  }
}

// joined() gives an empty string for the root, so its name is supplied here.
std::string token_name(TokenType type) {
  return type == TokenType::Token ? std::string("Token") : joined(type, false);
}

// Lower-case form, such as "literal.string.doc"; for the root it is empty, unlike token_name.
std::string token_path(TokenType type) { return joined(type, true); }

}  // namespace syntax

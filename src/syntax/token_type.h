#pragma once
// The hierarchy of token types the highlighter produces. Each type has one parent; the root
// `Token` has the empty path, so its style class is the bare token prefix.
#include <cstdint>
#include <string>
#include <string_view>

namespace syntax {

enum class TokenType : std::uint8_t {
  Token,
  Text,
  Whitespace,
  Error,
  Other,
  Keyword,
  KeywordConstant,
  KeywordDeclaration,
  KeywordNamespace,
  KeywordPseudo,
  KeywordReserved,
  KeywordType,
  Name,
  NameAttribute,
  NameBuiltin,
  NameBuiltinPseudo,
  NameClass,
  NameConstant,
  NameDecorator,
  NameEntity,
  NameException,
  NameFunction,
  NameLabel,
  NameNamespace,
  NameOther,
  NameTag,
  NameVariable,
  NameVariableMagic,
  Literal,
  LiteralDate,
  LiteralString,
  LiteralStringBacktick,
  LiteralStringChar,
  LiteralStringDoc,
  LiteralStringEscape,
  LiteralStringInterpol,
  LiteralStringRegex,
  LiteralStringSymbol,
  LiteralNumber,
  LiteralNumberFloat,
  LiteralNumberHex,
  LiteralNumberInteger,
  Operator,
  OperatorWord,
  Punctuation,
  Comment,
  CommentHashbang,
  CommentMultiline,
  CommentPreproc,
  CommentSingle,
  CommentSpecial,
  Generic,
  GenericDeleted,
  GenericEmph,
  GenericError,
  GenericHeading,
  GenericInserted,
  GenericOutput,
  GenericPrompt,
  GenericStrong,
  GenericSubheading,
  GenericTraceback,
};

inline constexpr std::size_t TOKEN_TYPE_COUNT = static_cast<std::size_t>(TokenType::GenericTraceback) + 1;

TokenType parent_of(TokenType type);

// True when `type` is `ancestor` or lies below it.
bool is_subtype_of(TokenType type, TokenType ancestor);

// "Comment.Preproc"; the root is "Token".
std::string token_name(TokenType type);

// Lower-case dotted path: "comment.preproc"; the root gives "".
std::string token_path(TokenType type);

}  // namespace syntax

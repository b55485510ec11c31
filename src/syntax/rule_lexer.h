#pragma once
// A lexer of ordered regex rules: at each position the first rule that matches there wins and
// its match becomes one token; a character no rule matches becomes an Error token. Lines are
// lexed on their own, so "$" matches at the line end and no state is carried.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "syntax/language.h"
#include "syntax/regex.h"

namespace syntax {

struct Rule {
  std::string pattern;
  TokenType type;
};

class RuleLexer final : public Language {
 public:
  // Throws RegexError when a rule does not compile.
  RuleLexer(std::string id, std::string name, const std::vector<Rule>& rules);

  const std::string& id() const override { return id_; }
  const std::string& name() const override { return name_; }
  LineState initial_state() const override { return {}; }
  std::vector<Token> highlight_line(std::u32string_view line, LineState& state) const override;

 private:
  std::string id_;
  std::string name_;
  std::vector<std::pair<std::shared_ptr<const Regex>, TokenType>> rules_;
};

// One Text token per line.
class PlainTextLexer final : public Language {
 public:
  const std::string& id() const override { return id_; }
  const std::string& name() const override { return name_; }
  LineState initial_state() const override { return {}; }
  std::vector<Token> highlight_line(std::u32string_view line, LineState& state) const override;
  bool resumes_inside_lines() const override { return true; }
  LinePiece highlight_piece(std::u32string_view line, const LinePoint& start, std::size_t to,
                            std::size_t every) const override;

 private:
  std::string id_ = "text";
  std::string name_ = "Text only";
};

}  // namespace syntax

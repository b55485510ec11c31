#pragma once
// A language from a definition file.
#include <memory>
#include <string>

#include "syntax/context_graph.h"
#include "syntax/language.h"

namespace syntax {

class DefinitionLanguage final : public Language {
 public:
  // Throws std::runtime_error when the language or its main context is missing.
  DefinitionLanguage(const DefinitionStore& store, std::string_view id);

  const std::string& id() const override { return id_; }
  const std::string& name() const override { return name_; }
  LineState initial_state() const override;
  std::vector<Token> highlight_line(std::u32string_view line, LineState& state) const override;
  bool resumes_inside_lines() const override { return true; }
  LinePiece highlight_piece(std::u32string_view line, const LinePoint& start, std::size_t to,
                            std::size_t every) const override;

  // Compiles everything reachable; returns the problems found. For checks and tests.
  std::vector<std::string> build_everything() const { return graph_.build_everything(); }

 private:
  ContextGraph graph_;
  std::string id_;
  std::string name_;
};

}  // namespace syntax

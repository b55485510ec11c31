#pragma once
// The runtime form of one root language: contexts with compiled regexes and resolved children.
// References, group splicing and <replace> are resolved once per root language (a unit), since
// replacements apply only within the unit that loads them. Regexes and child lists are built on
// first use, so a large language costs only what a text actually reaches.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "syntax/definition_store.h"
#include "syntax/lang_definition.h"
#include "syntax/regex.h"
#include "syntax/token_type.h"

namespace syntax {

class ContextGraph;
class Context;

struct SubPattern {
  int number = -1;    // the group by number ...
  std::string name;   // ... or by name
  SubPatternWhere where = SubPatternWhere::Match;
  std::optional<TokenType> type;
};

struct Child {
  const Context* context = nullptr;
  std::optional<TokenType> type;  // the context's own style as seen from this parent
};

// What the engine checks for every child on every step, kept flat.
struct ChildSlot {
  const Regex* opener = nullptr;  // null when its pattern could not be made
  bool once_only = false;
  bool first_line_only = false;
  bool extend_parent = true;

  // Most children are none of these, and are looked at more quickly.
  bool plain() const { return opener && !once_only && !first_line_only && extend_parent; }
};

class Context {
 public:
  Context(const ContextGraph& graph, const LangDefinition& lang, const ContextDef& def);

  bool is_container() const { return def_.kind == ContextKind::Container; }
  bool is_group() const { return def_.kind == ContextKind::Group; }
  const ContextDef& def() const { return def_; }
  const std::string& id() const { return def_.id; }
  std::optional<TokenType> type() const { return type_; }
  const std::vector<SubPattern>& sub_patterns() const { return subs_; }

  // The match (simple) or start (container) regex, compiled when first searched (one that does not
  // compile never matches); null when its pattern could not be made.
  const Regex* opener() const { return opener_.get(); }
  // The end regex for an instance opened by `start_match` on `line`.
  std::shared_ptr<const Regex> end_for(std::u32string_view line, const MatchGroups& start_match) const;

  // The children, with their own regexes made; built on first call.
  const std::vector<Child>& children() const {
    if (!children_ready_.load(std::memory_order_acquire)) build_children();
    return children_;
  }
  // Parallel to children(); valid once children() has been called.
  const std::vector<ChildSlot>& child_slots() const { return slots_; }

 private:
  friend class ContextGraph;
  void compile_own() const;
  void build_children() const;

  const ContextGraph& graph_;
  const LangDefinition& lang_;
  const ContextDef& def_;
  std::optional<TokenType> type_;
  std::vector<SubPattern> subs_;

  mutable std::once_flag compiled_;
  mutable std::shared_ptr<const Regex> opener_;
  mutable bool has_end_ = false;
  mutable std::shared_ptr<const Regex> static_end_;  // when the end does not refer to the start
  mutable std::string end_template_;
  mutable RegexOptions end_options_;

  mutable std::once_flag children_built_;
  mutable std::atomic<bool> children_ready_{false};  // asked on every step, so cheaper than the flag
  mutable std::vector<Child> children_;
  mutable std::vector<ChildSlot> slots_;
};

class ContextGraph {
 public:
  // Throws std::runtime_error when the root language or its main context is missing.
  ContextGraph(const DefinitionStore& store, std::string_view root_id);

  const Context& main() const { return *main_; }
  const LangDefinition& root() const { return *root_; }

  // Builds every context reachable from the main context and compiles every regex; returns the
  // problems found (unresolved references, regexes that do not compile). For checks and tests.
  std::vector<std::string> build_everything() const;
  std::vector<std::string> problems() const;

 private:
  friend class Context;
  const Context* node(const LangDefinition& lang, const ContextDef& def) const;
  // Resolves a reference through the unit's replacements; nullptr (and a problem) when missing.
  const Context* resolve(const IncludeItem& ref, const LangDefinition& from) const;
  void append_children(const Context& owner, std::vector<Child>& out, std::vector<const Context*>& splicing) const;
  void append_item(const IncludeItem& item, const LangDefinition& lang, std::vector<Child>& out,
                   std::vector<const Context*>& splicing) const;
  std::string expand(const RegexSource& source, const LangDefinition& lang) const;
  void note(std::string problem) const;
  void load_replacements();

  const DefinitionStore& store_;
  const LangDefinition* root_ = nullptr;
  std::unordered_map<std::string, std::string> replacements_;  // qualified id -> qualified ref
  mutable std::mutex mutex_;
  mutable std::map<const ContextDef*, std::unique_ptr<Context>> nodes_;
  mutable std::vector<std::string> problems_;
  const Context* main_ = nullptr;
};

}  // namespace syntax

/*
 * Turns the definitions of a root language and those it refers to into a graph of contexts for an
 * engine to walk. The constructor gathers the replacements before making the first node, because
 * resolve() consults them. A node is created once per definition; its regexes and its child list
 * are made later, behind separate once flags, so threads can share a const graph. Bad references,
 * and patterns that cannot be made in compile_own(), are collected by note() while the rest of the
 * graph stays usable.
 */
#include "syntax/context_graph.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <set>
#include <stdexcept>

#include "base/utf8.h"
#include "syntax/pattern_expander.h"

namespace syntax {
namespace {

// Returns a negative value for anything that is not entirely a number, which callers take as a
// group name: "3" gives 3, while "3a" and "" give -1.
int parse_number(std::string_view text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

// Keywords "if" and "else" with no prefix or suffix set give "\%[(?:if|else)\%]". A prefix that is
// set but empty stays empty. Keywords go in unescaped, so regex characters in them keep their
// meaning.
std::string keyword_pattern(const ContextDef& def) {
  std::string pattern = def.prefix.value_or("\\%[");
  pattern += "(?:";
  for (std::size_t i = 0; i < def.keywords.size(); ++i) {
    if (i) pattern += '|';
    pattern += def.keywords[i];
  }
  pattern += ')';
  pattern += def.suffix.value_or("\\%]");
  return pattern;
}

}  // namespace

// ---- Context ----

Context::Context(const ContextGraph& graph, const LangDefinition& lang, const ContextDef& def)
    : graph_(graph), lang_(lang), def_(def) {
  // node() runs this constructor while holding the graph's mutex, which is not recursive, so
  // nothing here may call node(), note() or problems().
  if (!def.style.empty()) type_ = graph.store_.token_type(def.style);
  for (const SubPatternDef& s : def.sub_patterns) {
    SubPattern sub;
    sub.number = parse_number(s.group);
    if (sub.number < 0) sub.name = s.group;
    sub.where = s.where;
    if (!s.style.empty()) sub.type = graph.store_.token_type(s.style);
    subs_.push_back(std::move(sub));
  }
}

// Expands the patterns, while the opener's compilation is deferred. Exceptions are caught inside
// the call_once, because one that escaped would leave the flag unset and the next call would run
// it again.
void Context::compile_own() const {
  std::call_once(compiled_, [this] {
    const std::string where = lang_.id + ":" + (def_.id.empty() ? std::string("(anonymous)") : def_.id);
    try {
      switch (def_.kind) {
        case ContextKind::Simple:
          opener_ = Regex::deferred(graph_.expand(def_.match, lang_), options_for(def_.match, lang_));
          break;
        case ContextKind::Keyword: {
          RegexSource source;
          source.text = keyword_pattern(def_);
          opener_ = Regex::deferred(graph_.expand(source, lang_), options_for(source, lang_));
          break;
        }
        case ContextKind::Container:
          opener_ = Regex::deferred(graph_.expand(def_.start, lang_), options_for(def_.start, lang_));
          if (def_.end) {
            has_end_ = true;
            end_options_ = options_for(*def_.end, lang_);
            end_template_ = graph_.expand(*def_.end, lang_);
            // An end without references to the start is the same for every instance, so it is made
            // once here. Otherwise the template is kept and end_for() fills it in per instance.
            if (!has_start_refs(end_template_)) static_end_ = Regex::cached(end_template_, end_options_);
          }
          break;
        case ContextKind::Group:
          break;
      }
    } catch (const std::exception& e) {
      graph_.note(where + ": " + e.what());
      // The opener may already be set when the end pattern throws. Dropping both keeps a container
      // from being opened without its end.
      opener_.reset();
      has_end_ = false;
    }
  });
}

// Returns null when there is no end. `line` must be the line that `start_match` was found on,
// since the offsets index into it: if group 1 spans 2 to 5, offsets[2] and offsets[3] hold those
// values and three characters are inserted. A group that is unknown or did not take part inserts
// nothing.
std::shared_ptr<const Regex> Context::end_for(std::u32string_view line, const MatchGroups& start_match) const {
  if (!has_end_) return nullptr;
  if (static_end_) return static_end_;
  const std::string pattern = substitute_start_refs(end_template_, [&](std::string_view group) {
    int number = parse_number(group);
    if (number < 0 && opener_) number = opener_->group_number(group, start_match);
    if (number < 0 || !start_match.has_group(static_cast<std::size_t>(number))) return std::string();
    const std::size_t from = start_match.offsets[2 * static_cast<std::size_t>(number)];
    const std::size_t to = start_match.offsets[2 * static_cast<std::size_t>(number) + 1];
    return base::to_utf8(line.substr(from, to - from));
  });
  try {
    return Regex::cached(pattern, end_options_);
  } catch (const std::exception&) {
    return nullptr;  // such an instance simply never ends on its own
  }
}

// Walks the include lists of spliced contexts and does not call their children(), so contexts that
// include each other cannot re-enter a once flag that is still running.
void Context::build_children() const {
  std::call_once(children_built_, [this] {
    // Starts with this context on the path, so a group that leads back here is not spliced into
    // itself.
    std::vector<const Context*> splicing{this};
    graph_.append_children(*this, children_, splicing);
    for (const Child& child : children_) {
      // Must come before the slot is filled, because the slot copies the opener pointer, which is
      // null until then.
      child.context->compile_own();
      const ContextDef& def = child.context->def();
      slots_.push_back(ChildSlot{child.context->opener(), def.once_only, def.first_line_only, def.extend_parent});
    }
    // Stored last: a reader that sees true through the acquire load in children() also sees both
    // finished vectors.
    children_ready_.store(true, std::memory_order_release);
  });
}

// ---- ContextGraph ----

ContextGraph::ContextGraph(const DefinitionStore& store, std::string_view root_id) : store_(store) {
  root_ = store.find(root_id);
  if (!root_) throw std::runtime_error("unknown language " + std::string(root_id));
  // The main context is the one whose id equals the language's id.
  const ContextDef* main = root_->find_context(root_->id);
  if (!main) throw std::runtime_error("language " + std::string(root_id) + " has no main context");
  load_replacements();
  main_ = node(*root_, *main);
  // Other contexts get their regexes made as children in build_children(); the main one has no
  // parent to do so.
  main_->compile_own();
}

void ContextGraph::load_replacements() {
  // Breadth first from the root, so a replacement nearer the root wins.
  std::deque<const LangDefinition*> queue{root_};
  std::set<std::string> seen{root_->id};
  while (!queue.empty()) {
    const LangDefinition* lang = queue.front();
    queue.pop_front();
    // emplace keeps an existing entry, so the first language reached decides.
    for (const auto& [id, ref] : lang->replaces) replacements_.emplace(id, ref);
    for (const ContextDef& def : lang->contexts) {
      for (const IncludeItem& item : def.includes) {
        // An inline context lies in this language's own list, which the outer loop already covers.
        // Inserting into `seen` here queues a language once, even when languages refer to each
        // other.
        if (item.inline_context || !seen.insert(item.ref_lang).second) continue;
        if (const LangDefinition* next = store_.find(item.ref_lang))
          queue.push_back(next);
        else
          note(lang->id + ": unknown language " + item.ref_lang);
      }
    }
  }
}

// Keyed by the address of the definition, and the node keeps references to it, so the store's
// definitions must neither move nor be destroyed while the graph lives.
const Context* ContextGraph::node(const LangDefinition& lang, const ContextDef& def) const {
  const std::lock_guard lock(mutex_);
  auto& slot = nodes_[&def];
  if (!slot) slot = std::make_unique<Context>(*this, lang, def);
  return slot.get();
}

// Drops duplicates, as the same bad reference can be met through several parents. Takes the mutex,
// so the caller must not hold it.
void ContextGraph::note(std::string problem) const {
  const std::lock_guard lock(mutex_);
  if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end())
    problems_.push_back(std::move(problem));
}

std::vector<std::string> ContextGraph::problems() const {
  const std::lock_guard lock(mutex_);
  return problems_;
}

std::string ContextGraph::expand(const RegexSource& source, const LangDefinition& lang) const {
  return expand_pattern(source.text, lang, [this](std::string_view id) { return store_.find(id); });
}

// Follows replacements from "lang:id" to "lang:id" and then looks up the final target; a reference
// marked original skips them.
const Context* ContextGraph::resolve(const IncludeItem& ref, const LangDefinition& from) const {
  std::string target = ref.ref_lang + ":" + ref.ref_id;
  if (!ref.original) {
    // Chains are followed, so with a:x -> b:y and b:y -> c:z a reference to a:x reaches c:z. The
    // limit of eight hops ends a cycle.
    for (int hops = 0; hops < 8; ++hops) {
      const auto it = replacements_.find(target);
      if (it == replacements_.end() || it->second == target) break;
      target = it->second;
    }
  }
  const std::size_t colon = target.find(':');
  const std::string lang_id = target.substr(0, colon);
  const std::string context_id = target.substr(colon + 1);
  const LangDefinition* lang = store_.find(lang_id);
  const ContextDef* def = lang ? lang->find_context(context_id) : nullptr;
  if (!def) {
    note(from.id + ": unresolved reference " + target);
    return nullptr;
  }
  return node(*lang, *def);
}

void ContextGraph::append_children(const Context& owner, std::vector<Child>& out,
                                   std::vector<const Context*>& splicing) const {
  for (const IncludeItem& item : owner.def_.includes) append_item(item, owner.lang_, out, splicing);
}

// Adds one include to the child list: a group or a splicing reference contributes its own includes
// in its place, anything else becomes a single child. An unresolved target adds nothing.
void ContextGraph::append_item(const IncludeItem& item, const LangDefinition& lang, std::vector<Child>& out,
                               std::vector<const Context*>& splicing) const {
  const Context* target = nullptr;
  if (item.inline_context) {
    // A replacement also takes the place of a context defined right where it is used.
    const ContextDef& def = lang.contexts[*item.inline_context];
    if (!def.id.empty() && replacements_.count(lang.id + ":" + def.id)) {
      IncludeItem ref;
      ref.ref_lang = lang.id;
      ref.ref_id = def.id;
      target = resolve(ref, lang);
    } else {
      target = node(lang, def);
    }
  } else {
    target = resolve(item, lang);
  }
  if (!target) return;
  if (item.splice_children || target->is_group()) {
    if (std::find(splicing.begin(), splicing.end(), target) != splicing.end()) return;  // no self-splicing
    splicing.push_back(target);
    append_children(*target, out, splicing);
    // `splicing` holds just the current path, so the same group may be spliced again through a
    // sibling include.
    splicing.pop_back();
    return;
  }
  Child child{target, target->type()};
  if (item.ignore_style) child.type.reset();
  // Comes after the reset, so an override wins when the item also ignores the style.
  if (item.style_override) child.type = store_.token_type(*item.style_override);
  out.push_back(child);
}

// Visits contexts from a worklist; the visited set makes it end although contexts may contain each
// other.
std::vector<std::string> ContextGraph::build_everything() const {
  std::vector<const Context*> pending{main_};
  std::set<const Context*> visited{main_};
  while (!pending.empty()) {
    const Context* context = pending.back();
    pending.pop_back();
    context->compile_own();
    // compiles() is asked here because the opener was made deferred and its errors would not have
    // shown up yet.
    if (std::string error; context->opener() && !context->opener()->compiles(&error))
      note(context->lang_.id + ":" + (context->def_.id.empty() ? std::string("(anonymous)") : context->def_.id) +
           ": " + error);
    for (const Child& child : context->children())
      if (visited.insert(child.context).second) pending.push_back(child.context);
  }
  return problems();
}

}  // namespace syntax

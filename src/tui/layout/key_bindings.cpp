/*
 * Gathers the key tables that apply to the current focus and looks a key up in them. The order of
 * the tables is their priority: the focused control, the focus path from its last element back,
 * then the application's table.
 */
#include "tui/layout/key_bindings.h"

#include <algorithm>

#include "tui/layout/layout.h"

namespace tui {

std::vector<KeyPress> KeyPressEvent::take_queued_presses() {
  std::vector<KeyPress> out;
  if (!queue_) return out;
  // The presses move to the caller and the queue is emptied, so none of them remains there to be
  // handled a second time.
  out.assign(std::make_move_iterator(queue_->begin()), std::make_move_iterator(queue_->end()));
  queue_->clear();
  return out;
}

void KeyBindings::add(std::vector<Key> keys, KeyHandler handler, bool save_before) {
  bindings_.push_back({std::move(keys), std::move(handler), save_before});
}

const Binding* KeyBindings::find(const Key& key) const {
  // For a key bound twice the binding added first wins. The result points into the vector, so a
  // later add() can invalidate it.
  for (const auto& b : bindings_) {
    if (std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end()) return &b;
  }
  return nullptr;
}

std::vector<KeyBindingsPtr> active_key_tables(const Layout& layout, const KeyBindingsPtr& application_table) {
  std::vector<KeyBindingsPtr> tables;
  const auto add = [&](const KeyBindingsPtr& t) {
    if (t) tables.push_back(t);
  };
  if (const auto control = layout.current_control()) add(control->key_bindings());
  const auto path = layout.focus_path();
  if (path.empty()) {
    if (const auto w = layout.current_window()) add(w->key_bindings());
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    add((*it)->key_bindings());
    // Checked after adding, so the modal element's own table counts and those before it on the
    // path do not. The application's table is still added below.
    if ((*it)->is_modal()) break;
  }
  add(application_table);
  return tables;
}

const Binding* find_binding(const std::vector<KeyBindingsPtr>& tables, const Key& key) {
  for (const auto& t : tables) {
    if (const Binding* b = t->find(key)) return b;
  }
  if (key.code == static_cast<char32_t>(KeyCode::Mouse)) return nullptr;
  // A second pass, so an exact match in a later table beats an Any binding in an earlier one;
  // mouse keys do not get this far.
  for (const auto& t : tables) {
    if (const Binding* b = t->find(Key(KeyCode::Any))) return b;
  }
  return nullptr;
}

}  // namespace tui

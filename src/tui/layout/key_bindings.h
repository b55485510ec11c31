#pragma once
// Key binding tables and the look-up across the tables around the focus.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tui/term/key.h"

namespace tui {

class Application;
class Layout;

class KeyPressEvent {
 public:
  KeyPressEvent(KeyPress press, Application& app, std::deque<KeyPress>* queue = nullptr)
      : press(std::move(press)), app(app), queue_(queue) {}

  KeyPress press;
  Application& app;

  const std::string& data() const { return press.data; }
  // The key presses that arrived together with this one and are still waiting; they will not
  // be processed as keys.
  std::vector<KeyPress> take_queued_presses();

 private:
  std::deque<KeyPress>* queue_;
};

using KeyHandler = std::function<void(KeyPressEvent&)>;

struct Binding {
  std::vector<Key> keys;
  KeyHandler handler;
  bool save_before = true;  // record an undo point of the focused buffer first
};

class KeyBindings {
 public:
  void add(std::vector<Key> keys, KeyHandler handler, bool save_before = true);
  // The first binding naming exactly this key; KeyCode::Any finds the catch-all.
  const Binding* find(const Key& key) const;
  const std::vector<Binding>& bindings() const { return bindings_; }

 private:
  std::vector<Binding> bindings_;
};

using KeyBindingsPtr = std::shared_ptr<KeyBindings>;

// Tables that apply with the current focus, strongest first: the focused control's, then those
// of the containers around it innermost first (up to and including a modal container), then
// `application_table`.
std::vector<KeyBindingsPtr> active_key_tables(const Layout& layout, const KeyBindingsPtr& application_table);

// A binding for the key itself in any table beats a catch-all; within each kind the strongest
// table wins. nullptr when nothing applies.
const Binding* find_binding(const std::vector<KeyBindingsPtr>& tables, const Key& key);

}  // namespace tui

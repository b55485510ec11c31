#pragma once
// The layout tree's root and the focus: which window receives the keys.
#include <memory>
#include <vector>

#include "tui/layout/container.h"
#include "tui/layout/window.h"
#include "tui/text/buffer.h"

namespace tui {

class Layout {
 public:
  explicit Layout(ContainerPtr root = nullptr, const ContainerPtr& focused_element = nullptr);

  const ContainerPtr& root() const { return root_; }
  void set_root(ContainerPtr root, const ContainerPtr& focused_element = nullptr);

  // Focusing a container focuses its first focusable window; false when it has none.
  bool focus(const ContainerPtr& element);
  bool focus(const UIControlPtr& control);
  void focus_next();
  void focus_previous();
  // Back to the window that had the focus before the current one (if it is still shown).
  void focus_last();

  // True when the focused window is the element or lies inside it.
  bool has_focus(const ContainerPtr& element) const;
  bool has_focus(const UIControlPtr& control) const;

  WindowPtr current_window() const { return current_.lock(); }
  UIControlPtr current_control() const;
  // The focused buffer, or a scratch empty buffer when the focused element holds no text.
  Buffer& current_buffer();

  // Focusable windows in tree order, only those currently shown.
  std::vector<WindowPtr> focusable_windows() const;
  std::vector<WindowPtr> focusable_windows(const ContainerPtr& under) const;
  // Containers from the root down to the focused window (inclusive), hidden ones included;
  // empty when it is not in the tree.
  std::vector<ContainerPtr> focus_path() const;
  // The innermost modal container around the focus, if any.
  ContainerPtr modal_container() const;
  // The window showing a control, if it is in the tree.
  WindowPtr window_of(const UIControlPtr& control) const;

 private:
  void move_focus(int step);
  void set_current(const WindowPtr& window);

  ContainerPtr root_;
  std::weak_ptr<Window> current_;
  std::weak_ptr<Window> previous_;
  Buffer scratch_;
};

// Every container below `from` (inclusive), depth first, in order, only shown ones.
void walk(const ContainerPtr& from, const std::function<void(const ContainerPtr&)>& visit);

}  // namespace tui

/*
 * Keeps one window of the container tree as the focus and moves that focus about. Candidates come
 * from walk, which follows children(), while find_path goes through all_children() and so can also
 * find a window that is hidden. Each change of focus to a window ends in set_current, which
 * remembers the window left behind so that focus_last can return to it. Both windows are held
 * weakly, so code here locks them first and copes with one that is gone.
 */
#include "tui/layout/layout.h"

#include <algorithm>

namespace tui {
namespace {

// A failed branch pops what it pushed, so path holds the chain from node down to target on success
// and is unchanged on failure.
bool find_path(const ContainerPtr& node, const Container* target, std::vector<ContainerPtr>& path) {
  path.push_back(node);
  if (node.get() == target) return true;
  for (const auto& child : node->all_children()) {
    if (child && find_path(child, target, path)) return true;
  }
  path.pop_back();
  return false;
}

bool is_focusable_window(const ContainerPtr& c) {
  const auto* w = dynamic_cast<const Window*>(c.get());
  return w && w->control() && w->control()->is_focusable();
}

}  // namespace

void walk(const ContainerPtr& from, const std::function<void(const ContainerPtr&)>& visit) {
  if (!from) return;
  visit(from);
  for (const auto& child : from->children()) walk(child, visit);
}

Layout::Layout(ContainerPtr root, const ContainerPtr& focused_element) {
  set_root(std::move(root), focused_element);
}

void Layout::set_root(ContainerPtr root, const ContainerPtr& focused_element) {
  root_ = std::move(root);
  // With no old window to remember, the set_current reached below also empties previous_, so
  // focus_last does not lead back into the former tree.
  current_.reset();
  if (!focused_element || !focus(focused_element)) focus(root_);
}

std::vector<WindowPtr> Layout::focusable_windows(const ContainerPtr& under) const {
  std::vector<WindowPtr> out;
  walk(under, [&](const ContainerPtr& c) {
    if (is_focusable_window(c)) out.push_back(std::static_pointer_cast<Window>(c));
  });
  return out;
}

std::vector<WindowPtr> Layout::focusable_windows() const { return focusable_windows(root_); }

bool Layout::focus(const ContainerPtr& element) {
  if (!element) return false;
  const auto windows = focusable_windows(element);
  if (windows.empty()) {
    // A window whose control is not focusable can still be focused explicitly (a menu bar).
    if (auto w = std::dynamic_pointer_cast<Window>(element)) {
      set_current(w);
      return true;
    }
    return false;
  }
  set_current(windows.front());
  return true;
}

WindowPtr Layout::window_of(const UIControlPtr& control) const {
  WindowPtr found;
  walk(root_, [&](const ContainerPtr& c) {
    const auto* w = dynamic_cast<const Window*>(c.get());
    // walk cannot be stopped early, so the test of found is what keeps the first match in tree
    // order.
    if (!found && w && w->control() == control) found = std::static_pointer_cast<Window>(c);
  });
  return found;
}

bool Layout::focus(const UIControlPtr& control) {
  const auto w = window_of(control);
  if (!w) return false;
  set_current(w);
  return true;
}

std::vector<ContainerPtr> Layout::focus_path() const {
  std::vector<ContainerPtr> path;
  const auto w = current_window();
  if (!root_ || !w) return path;
  if (!find_path(root_, w.get(), path)) path.clear();
  return path;
}

bool Layout::has_focus(const ContainerPtr& element) const {
  const auto w = current_window();
  if (!element || !w) return false;
  if (element.get() == w.get()) return true;
  std::vector<ContainerPtr> path;
  return find_path(element, w.get(), path);
}

bool Layout::has_focus(const UIControlPtr& control) const {
  const auto w = current_window();
  return w && control && w->control() == control;
}

UIControlPtr Layout::current_control() const {
  const auto w = current_window();
  return w ? w->control() : nullptr;
}

Buffer& Layout::current_buffer() {
  if (const auto control = current_control()) {
    if (Buffer* b = control->buffer()) return *b;
  }
  // The scratch buffer is replaced by an empty one on each such call, so text put into it does not
  // last until the next call.
  scratch_ = Buffer();
  return scratch_;
}

ContainerPtr Layout::modal_container() const {
  const auto path = focus_path();
  // The path runs from the root to the focus, so going backwards meets the innermost modal
  // container first.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if ((*it)->is_modal()) return *it;
  }
  return nullptr;
}

void Layout::move_focus(int step) {
  const auto modal = modal_container();
  const auto windows = focusable_windows(modal ? modal : root_);
  if (windows.empty()) return;
  const auto w = current_window();
  const auto it = std::find(windows.begin(), windows.end(), w);
  const auto n = static_cast<long>(windows.size());
  // When the current window is not in the list, the start is chosen so that one step forward gives
  // the first window and one step back the last. With 3 windows and step -1: 0 - 1 = -1, and
  // adding n before the second remainder turns that into 2.
  long index = it == windows.end() ? (step > 0 ? -1 : 0) : it - windows.begin();
  index = ((index + step) % n + n) % n;
  set_current(windows[static_cast<std::size_t>(index)]);
}

void Layout::set_current(const WindowPtr& window) {
  const auto old = current_.lock();
  // Focusing the same window again must leave previous_ alone, or focus_last would lead to the
  // window that already has the focus.
  if (old == window) return;
  previous_ = old;
  current_ = window;
}

void Layout::focus_last() {
  const auto previous = previous_.lock();
  if (!previous) return;
  std::vector<ContainerPtr> path;
  // A window can be alive but taken out of the tree, so holding a lock on it is not enough to
  // focus it.
  if (root_ && find_path(root_, previous.get(), path)) set_current(previous);
}

void Layout::focus_next() { move_focus(1); }
void Layout::focus_previous() { move_focus(-1); }

}  // namespace tui

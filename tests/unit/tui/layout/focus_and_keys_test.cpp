/*
 * Exercises focus movement in a Layout and the key lookup that depends on it, on one small tree of
 * windows. Each test builds its own Tree, puts one or more Layouts over its root, sets or moves
 * the focus and reads back the current window. The key test goes further: it passes the layout to
 * active_key_tables and the result to find_binding, runs the handler found and compares the name
 * that handler recorded.
 */
#include <gtest/gtest.h>

#include "tui/app/application.h"
#include "tui/layout/conditional_container.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/key_bindings.h"
#include "tui/layout/layout.h"
#include "tui/layout/split.h"

namespace tui {
namespace {

WindowPtr focusable_window(const std::string& name) {
  FormattedTextOptions o;
  o.focusable = true;
  return std::make_shared<Window>(std::make_shared<FormattedTextControl>(Fragments{{"", to_u32(name), {}}}, o));
}

// Left without the focusable option, so the focus walk passes over it: the stop after a is c, not
// label.
WindowPtr plain_window() {
  return std::make_shared<Window>(std::make_shared<FormattedTextControl>(Fragments{{"", U"label", {}}}));
}

// root: [a, label, hidden-able c, dialog(modal): [b1, b2]]
struct Tree {
  // The filter lambda reads this flag at each call, so a test can hide c after the tree is built.
  // The lambda captures this, so a copied Tree would go on reading the flag of the one it was
  // copied from.
  bool show_c = true;
  WindowPtr a = focusable_window("a");
  WindowPtr label = plain_window();
  WindowPtr c = focusable_window("c");
  WindowPtr b1 = focusable_window("b1");
  WindowPtr b2 = focusable_window("b2");
  std::shared_ptr<HSplit> dialog;
  std::shared_ptr<HSplit> root;

  Tree() {
    SplitOptions modal;
    modal.modal = true;
    dialog = std::make_shared<HSplit>(std::vector<ContainerPtr>{b1, b2}, modal);
    root = std::make_shared<HSplit>(std::vector<ContainerPtr>{
        a, label, std::make_shared<ConditionalContainer>(c, [this] { return show_c; }), dialog});
  }
};

TEST(Layout, FocusNextAndPreviousWalkShownFocusableWindowsAndWrap) {
  Tree t;
  Layout layout(t.root);
  EXPECT_EQ(layout.current_window(), t.a);  // the first focusable window of the root
  layout.focus_next();
  EXPECT_EQ(layout.current_window(), t.c);
  layout.focus_previous();
  EXPECT_EQ(layout.current_window(), t.a);
  t.show_c = false;
  layout.focus_next();
  EXPECT_EQ(layout.current_window(), t.b1);  // the hidden c is skipped
  // Needed before the wrap check. Focus is on b1 inside the modal dialog, where focus_previous
  // would also reach b2, but by staying within the dialog; starting from a shows the wrap over the
  // whole tree.
  layout.focus(t.a);
  layout.focus_previous();
  EXPECT_EQ(layout.current_window(), t.b2);  // wraps around
}

TEST(Layout, ModalContainerKeepsFocusInside) {
  Tree t;
  Layout layout(t.root);
  // Focusing a container lands on its first focusable window, here b1.
  EXPECT_TRUE(layout.focus(ContainerPtr(t.dialog)));
  EXPECT_EQ(layout.current_window(), t.b1);
  layout.focus_next();
  EXPECT_EQ(layout.current_window(), t.b2);
  layout.focus_next();
  EXPECT_EQ(layout.current_window(), t.b1);
  layout.focus_previous();
  EXPECT_EQ(layout.current_window(), t.b2);
  EXPECT_EQ(layout.modal_container(), t.dialog);
}

TEST(Layout, HasFocusForWindowAndEnclosingContainers) {
  Tree t;
  Layout layout(t.root, t.b2);
  EXPECT_TRUE(layout.has_focus(ContainerPtr(t.b2)));
  EXPECT_TRUE(layout.has_focus(ContainerPtr(t.dialog)));
  EXPECT_TRUE(layout.has_focus(ContainerPtr(t.root)));
  EXPECT_FALSE(layout.has_focus(ContainerPtr(t.a)));
  EXPECT_TRUE(layout.has_focus(t.b2->control()));
  // An empty split offers no window to focus, so the call returns false and the focus stays on b2.
  EXPECT_FALSE(layout.focus(ContainerPtr(std::make_shared<HSplit>(std::vector<ContainerPtr>{}))));
  EXPECT_EQ(layout.current_window(), t.b2);
  // No text in a plain window: the focused buffer is an empty scratch buffer.
  layout.current_buffer().insert_text(U"x");
  // The x inserted through the previous call is gone here, so scratch text does not carry over
  // from one call to the next.
  EXPECT_TRUE(layout.current_buffer().text().empty());
}

// Which table answers a key, for each focus.
TEST(KeyLookup, InnerTablesWinNamedKeysBeatCatchAllModalCutsOff) {
  Tree t;
  std::string hit;
  // Each handler writes its entry's name to the shared hit. The name is captured by copy because
  // entries is gone once table returns, long before a handler runs.
  const auto table = [&hit](std::vector<std::pair<Key, std::string>> entries) {
    auto kb = std::make_shared<KeyBindings>();
    for (auto& [key, name] : entries) kb->add({key}, [&hit, name](KeyPressEvent&) { hit = name; });
    return kb;
  };
  t.root->set_key_bindings(table({{Key(U'x'), "root-x"}, {Key(KeyCode::Any), "root-any"}, {Key(KeyCode::F3), "root-f3"}}));
  t.a->control()->set_key_bindings(table({{Key(U'y'), "a-y"}, {Key(KeyCode::F3), "a-f3"}}));
  t.dialog->set_key_bindings(table({{Key(KeyCode::Enter), "dialog-enter"}}));
  t.b1->control()->set_key_bindings(table({{Key(KeyCode::Enter), "b1-enter"}}));
  const auto app = table({{Key(U'x'), "app-x"}, {Key(KeyCode::Tab), "app-tab"}, {Key(U'z'), "app-z"}});

  struct Case {
    WindowPtr focus;
    Key key;
    std::string expected;  // "" = nothing applies
  };
  // With b2 focused, the tables that count are the dialog's and the application's, as root lies
  // beyond the modal edge. So z still gives app-z, while F3, bound only on root and on a's
  // control, gives nothing.
  const std::vector<Case> cases = {
      {t.a, Key(KeyCode::F3), "a-f3"},           // the control's own table first
      {t.a, Key(U'x'), "root-x"},                // a container beats the application
      {t.a, Key(KeyCode::Tab), "app-tab"},       // a named key anywhere beats the catch-all
      {t.a, Key(U'q'), "root-any"},              // otherwise the catch-all
      {t.b1, Key(KeyCode::Enter), "b1-enter"},
      {t.b2, Key(KeyCode::Enter), "dialog-enter"},
      {t.b2, Key(U'q'), ""},                     // the root's catch-all is outside the dialog
      {t.b2, Key(KeyCode::F3), ""},
      {t.b2, Key(U'z'), "app-z"},                // the application's table still applies
  };
  Application application;
  for (const auto& c : cases) {
    Layout layout(t.root, c.focus);
    const Binding* b = find_binding(active_key_tables(layout, app), c.key);
    // A lookup that finds nothing runs no handler, so without this the previous case's name would
    // be compared with the empty string.
    hit.clear();
    if (b) {
      KeyPressEvent event(KeyPress{c.key, "", std::nullopt}, application);
      b->handler(event);
    }
    EXPECT_EQ(hit, c.expected) << key_name(c.key);
  }

  // A focused element that has just been hidden still answers with the tables around it.
  Layout layout(t.root, t.c);
  t.show_c = false;
  EXPECT_TRUE(layout.has_focus(ContainerPtr(t.root)));
  // Both root and the application bind x, so root-x proves that root's table is still reached from
  // the hidden c; with the application's table alone, hit would be app-x.
  const Binding* b = find_binding(active_key_tables(layout, app), Key(U'x'));
  ASSERT_NE(b, nullptr);
  KeyPressEvent event(KeyPress{Key(U'x'), "x", std::nullopt}, application);
  b->handler(event);
  EXPECT_EQ(hit, "root-x");
}

}  // namespace
}  // namespace tui

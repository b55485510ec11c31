/*
 * Draws a menu bar over a body and runs its drop-downs from one shared path, selected_. Keys and
 * mouse releases change that path or activate an item; the fragment callbacks and visibility
 * conditions read it back when drawing, so no drop-down holds an open or closed state of its own.
 * write_to_screen() has to repair the path and place the floats before anything is drawn from
 * them. Activating an item gives up the focus, and losing the focus is what hides the menus.
 */
#include "tui/widgets/menu_container.h"

#include <algorithm>

#include "tui/app/application.h"
#include "tui/layout/conditional_container.h"
#include "tui/layout/formatted_text_control.h"
#include "tui/layout/split.h"
#include "tui/widgets/frame.h"

namespace tui {
namespace {

// One float is built per level up front, so at most three drop-downs show at once.
constexpr std::size_t MENU_LEVELS = 3;

// Counts cells, not characters, so that wide characters keep borders and offsets aligned.
int text_width(const std::u32string& s) {
  int w = 0;
  for (const char32_t c : s) w += char_width(c);
  return w;
}

}  // namespace

MenuContainer::MenuContainer(ContainerPtr body, std::vector<MenuItemPtr> menu_items, std::vector<FloatPtr> floats,
                             KeyBindingsPtr key_bindings)
    : menu_items_(std::move(menu_items)) {
  FormattedTextOptions bar_options;
  bar_options.focusable = true;
  bar_options.key_bindings = navigation_keys();
  WindowOptions bar_window;
  bar_window.height = Dimension::exact(1);
  bar_window.style = "class:menu-bar";
  bar_ = std::make_shared<Window>(std::make_shared<FormattedTextControl>([this] { return bar_fragments(); }, bar_options),
                                  bar_window);

  std::vector<FloatPtr> all;
  for (std::size_t level = 1; level <= MENU_LEVELS; ++level) {
    WindowOptions o;
    o.style = "class:menu";
    auto window = std::make_shared<Window>(
        std::make_shared<FormattedTextControl>([this, level] { return menu_fragments(level); }), o);
    // A level shows as soon as its parent is selected: with a path of one entry the first
    // drop-down is already visible, with nothing highlighted in it.
    auto shown = std::make_shared<ConditionalContainer>(std::make_shared<Shadow>(window), [this, level] {
      const auto* items = items_at_level(level);
      return bar_focused() && selected_.size() >= level && items && !items->empty();
    });
    auto f = std::make_shared<Float>();
    f->content = shown;
    f->left = 0;
    f->top = 1;
    // The overlay gets the same float object, which is how write_to_screen() can move it later.
    dropdowns_.push_back(f);
    all.push_back(f);
  }
  for (auto& f : floats) all.push_back(std::move(f));
  overlay_ = std::make_shared<FloatContainer>(std::make_shared<HSplit>(std::vector<ContainerPtr>{bar_, std::move(body)}),
                                              std::move(all));
  set_inner(overlay_);
  if (key_bindings) set_key_bindings(std::move(key_bindings));
}

bool MenuContainer::bar_focused() const {
  Application* app = Application::current();
  return app && app->layout().current_window() == bar_;
}

// Null means that the path is too short or holds an index out of range; an item without children
// gives an empty list instead. Level 0 is the bar itself. The pointer leads into the item's own
// vector, so it must not outlive a change to the items.
const std::vector<MenuItemPtr>* MenuContainer::items_at_level(std::size_t level) const {
  // Level 1 shows the children of the selected top menu, level 2 those of its selected item...
  const std::vector<MenuItemPtr>* items = &menu_items_;
  for (std::size_t i = 0; i < level; ++i) {
    if (i >= selected_.size() || selected_[i] >= items->size()) return nullptr;
    items = &(*items)[selected_[i]]->children;
  }
  return items;
}

// Separators count as disabled and are passed over too.
std::optional<std::size_t> MenuContainer::first_selectable(const std::vector<MenuItemPtr>& items) const {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->selectable()) return i;
  }
  return std::nullopt;
}

// The 2 extra cells are for the arrow of an item that opens a submenu.
int MenuContainer::menu_width(const std::vector<MenuItemPtr>& items) const {
  int w = 0;
  for (const auto& item : items) w = std::max(w, text_width(item->text) + (item->children.empty() ? 0 : 2));
  return w;
}

// Gives the column of the blank before the entry: after a first menu "File", index 1 is at 1 + 4 =
// 5.
int MenuContainer::bar_offset(std::size_t index) const {
  int x = 0;
  for (std::size_t i = 0; i < index && i < menu_items_.size(); ++i) x += 1 + text_width(menu_items_[i]->text);
  return x;
}

void MenuContainer::write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) {
  // Without the focus only the top menu is remembered, so the bar reopens on it with no entry
  // highlighted.
  if (!bar_focused()) selected_.resize(1);
  if (selected_.empty() || selected_[0] >= menu_items_.size()) selected_ = {0};
  // Each drop-down sits below the bar, the next one beside its parent item.
  int left = bar_offset(selected_[0]);
  int top = 1;
  for (std::size_t level = 1; level <= MENU_LEVELS; ++level) {
    dropdowns_[level - 1]->left = left;
    dropdowns_[level - 1]->top = top;
    const auto* items = items_at_level(level);
    if (!items || level >= selected_.size()) break;
    // The box is its text width plus two borders and two blanks. With path {1, 2}, a bar offset of
    // 5 and a menu width of 10, the next box goes to column 5 + 14 = 19 and row 1 + 1 + 2 = 4, the
    // row of its parent item.
    left += menu_width(*items) + 4;
    top += 1 + static_cast<int>(selected_[level]);
  }
  Wrapper::write_to_screen(ctx, rect, parent_style);
}

Fragments MenuContainer::bar_fragments() {
  const bool focused = bar_focused();
  Fragments out;
  for (std::size_t i = 0; i < menu_items_.size(); ++i) {
    const MouseHandler on_mouse = [this, i](const MouseEvent& e) {
      // A press is answered with true but changes nothing; the release does the work.
      if (e.type != MouseEventType::Up) return e.type == MouseEventType::Down;
      Application* app = Application::current();
      if (!app) return false;
      // A second click closes the menu only while no entry is highlighted; otherwise it just
      // resets the path to this menu.
      if (bar_focused() && selected_.size() == 1 && selected_[0] == i) {
        leave();
      } else {
        app->layout().focus(ContainerPtr(bar_));
        selected_ = {i};
      }
      return true;
    };
    out.push_back({"", U" ", on_mouse});
    const bool selected = focused && selected_[0] == i;
    out.push_back({selected ? "class:menu-bar.selected-item" : "", menu_items_[i]->text, on_mouse});
  }
  return out;
}

Fragments MenuContainer::menu_fragments(std::size_t level) {
  const auto* items = items_at_level(level);
  if (!items) return {};
  const int width = menu_width(*items);
  const std::u32string line(static_cast<std::size_t>(width + 2), U'─');
  Fragments out{{"class:menu-border", U"┌" + line + U"┐\n", {}}};
  for (std::size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    if (item->is_separator()) {
      out.push_back({"class:menu-border", U"├" + line + U"┤\n", {}});
      continue;
    }
    // A non-null list at this level implies at least `level` entries in the path, so the copy
    // stays in range. The handler keeps its own path because selected_ may have changed by the
    // time of the click.
    std::vector<std::size_t> path(selected_.begin(), selected_.begin() + static_cast<long>(level));
    path.push_back(i);
    const MouseHandler on_mouse = [this, path, item](const MouseEvent& e) {
      if (e.type != MouseEventType::Up) return e.type == MouseEventType::Down;
      // A click on a disabled item is swallowed and leaves the menu open.
      if (!item->selectable()) return true;
      if (!item->children.empty()) {
        selected_ = path;
        if (const auto first = first_selectable(item->children)) selected_.push_back(*first);
        return true;
      }
      activate(path);
      return true;
    };
    std::u32string text = U" " + item->text;
    // Each row fills width + 2 cells. At width 8, "Open" gets 1 + 4 + 4 + 1 and "Recent" with a
    // submenu 1 + 6 + 0 + 3, both 10.
    text.append(static_cast<std::size_t>(std::max(0, width - text_width(item->text) - (item->children.empty() ? 0 : 2))), U' ');
    text += item->children.empty() ? U" " : U" ► ";
    const bool selected = selected_.size() > level && selected_[level] == i;
    std::string style = selected ? "class:menu-bar.selected-item" : "";
    if (item->disabled) style = join_styles(style, "class:menu-item-disabled");
    out.push_back({"class:menu-border", U"│", on_mouse});
    out.push_back({style, text, on_mouse});
    out.push_back({"class:menu-border", U"│\n", on_mouse});
  }
  out.push_back({"class:menu-border", U"└" + line + U"┘", {}});
  return out;
}

// From the bar, down enters the menu and up does nothing.
void MenuContainer::move_vertically(int step) {
  if (selected_.size() < 2) {
    if (step > 0) open_or_activate();
    return;
  }
  const std::size_t level = selected_.size() - 1;
  const auto* items = items_at_level(level);
  if (!items) return;
  const long n = static_cast<long>(items->size());
  // Steps over disabled items and stops at the ends without wrapping: from the third entry, up
  // passes a separator and lands on the first.
  for (long i = static_cast<long>(selected_[level]) + step; i >= 0 && i < n; i += step) {
    if ((*items)[static_cast<std::size_t>(i)]->selectable()) {
      selected_[level] = static_cast<std::size_t>(i);
      return;
    }
  }
  if (step < 0 && level == 1) selected_.pop_back();  // above the first entry: back to the bar
}

// The path's length is also the level of the last selected item's children. If there are some, the
// path grows into them; if all of them are disabled, nothing happens.
void MenuContainer::open_or_activate() {
  const std::size_t level = selected_.size();
  const auto* children = items_at_level(level);
  if (children && !children->empty()) {
    if (const auto first = first_selectable(*children)) selected_.push_back(*first);
    return;
  }
  if (level >= 2) {
    // No submenu, so the highlighted item itself is looked up in the list one level up.
    const auto* items = items_at_level(level - 1);
    if (items && (*items)[selected_.back()]->selectable()) activate(selected_);
  } else if (menu_items_[selected_[0]]->handler) {
    activate(selected_);
  }
}

// `path` may be selected_ itself, so the item is found before selected_ is overwritten and `path`
// is not read after that. The shared pointer keeps the item alive while its handler runs.
void MenuContainer::activate(const std::vector<std::size_t>& path) {
  const std::vector<MenuItemPtr>* items = &menu_items_;
  MenuItemPtr item;
  for (const std::size_t i : path) {
    if (i >= items->size()) return;
    item = (*items)[i];
    items = &item->children;
  }
  selected_ = {path.front()};
  // The focus goes back before the handler runs, so a handler that moves the focus itself, say to
  // a dialog, has the last word.
  leave();
  if (item && item->handler) item->handler();
}

// Leaves the path alone; the next draw without the focus cuts it down.
void MenuContainer::leave() {
  if (Application* app = Application::current()) app->layout().focus_last();
}

KeyBindingsPtr MenuContainer::navigation_keys() {
  auto keys = std::make_shared<KeyBindings>();
  const auto sideways = [this](int step) {
    const std::size_t n = menu_items_.size();
    if (n == 0) return;
    // Right enters the highlighted item's submenu if there is one, and otherwise moves on to the
    // next top menu.
    if (step > 0 && selected_.size() >= 2) {
      const auto* children = items_at_level(selected_.size());
      if (children && !children->empty()) {
        open_or_activate();
        return;
      }
    }
    // Left inside a submenu only closes that level.
    if (step < 0 && selected_.size() > 2) {
      selected_.pop_back();
      return;
    }
    const bool open = selected_.size() >= 2;
    // Adding n keeps the unsigned sum from going below zero: with 3 menus, left from 0 gives (0 +
    // 3 + 0 - 1) % 3 = 2 and right gives (0 + 3 + 2 - 1) % 3 = 1.
    selected_ = {(selected_[0] + n + static_cast<std::size_t>(step + 1) - 1) % n};
    if (open) open_or_activate();
  };
  keys->add({Key(KeyCode::Left)}, [sideways](KeyPressEvent&) { sideways(-1); }, false);
  keys->add({Key(KeyCode::Right)}, [sideways](KeyPressEvent&) { sideways(1); }, false);
  keys->add({Key(KeyCode::Down)}, [this](KeyPressEvent&) { move_vertically(1); }, false);
  keys->add({Key(KeyCode::Up)}, [this](KeyPressEvent&) { move_vertically(-1); }, false);
  keys->add({Key(KeyCode::Enter)}, [this](KeyPressEvent&) { open_or_activate(); }, false);
  keys->add({Key(U'c', Ctrl), Key(U'g', Ctrl)}, [this](KeyPressEvent&) { leave(); }, false);
  return keys;
}

}  // namespace tui

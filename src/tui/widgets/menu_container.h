#pragma once
// A menu bar above a body, with drop-down menus as floats, keyboard navigation and mouse support.
#include <functional>
#include <memory>

#include "tui/layout/float_container.h"
#include "tui/layout/key_bindings.h"
#include "tui/layout/window.h"

namespace tui {

struct MenuItem {
  std::u32string text;
  std::function<void()> handler{};
  std::vector<std::shared_ptr<MenuItem>> children{};
  bool disabled = false;

  bool is_separator() const { return disabled && text == U"-"; }
  bool selectable() const { return !disabled; }
};

using MenuItemPtr = std::shared_ptr<MenuItem>;

class MenuContainer : public Wrapper {
 public:
  // Its parts call back into it: neither copied nor moved.
  MenuContainer(const MenuContainer&) = delete;
  MenuContainer& operator=(const MenuContainer&) = delete;
  MenuContainer(ContainerPtr body, std::vector<MenuItemPtr> menu_items, std::vector<FloatPtr> floats = {},
                KeyBindingsPtr key_bindings = nullptr);

  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;

  // The one-row menu bar; focusing it opens the menus.
  const WindowPtr& window() const { return bar_; }
  const std::vector<MenuItemPtr>& menu_items() const { return menu_items_; }
  // The overlay whose float list holds the drop-downs, the extra floats and dialogs.
  const std::shared_ptr<FloatContainer>& float_container() const { return overlay_; }
  void insert_float_front(FloatPtr f) { overlay_->insert_float_front(std::move(f)); }
  bool remove_float(const FloatPtr& f) { return overlay_->remove_float(f); }
  bool contains_float(const FloatPtr& f) const { return overlay_->contains_float(f); }

  // The open path: top menu, then the highlighted item of each open level.
  const std::vector<std::size_t>& selected_menu() const { return selected_; }

 private:
  bool bar_focused() const;
  const std::vector<MenuItemPtr>* items_at_level(std::size_t level) const;  // children shown at a level
  std::optional<std::size_t> first_selectable(const std::vector<MenuItemPtr>& items) const;
  void move_vertically(int step);
  void open_or_activate();
  void activate(const std::vector<std::size_t>& path);
  void leave();
  Fragments bar_fragments();
  Fragments menu_fragments(std::size_t level);
  int menu_width(const std::vector<MenuItemPtr>& items) const;
  int bar_offset(std::size_t index) const;
  KeyBindingsPtr navigation_keys();

  std::vector<MenuItemPtr> menu_items_;
  std::vector<std::size_t> selected_{0};
  WindowPtr bar_;
  std::shared_ptr<FloatContainer> overlay_;
  std::vector<FloatPtr> dropdowns_;
};

}  // namespace tui

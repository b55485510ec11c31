#pragma once
// Stacks: HSplit puts its children one above the other, VSplit side by side.
#include <optional>

#include "tui/layout/container.h"

namespace tui {

struct SplitOptions {
  std::string style{};
  std::optional<Dimension> width{};   // overrides what the children ask for
  std::optional<Dimension> height{};
  bool modal = false;
};

class HSplit : public Container {
 public:
  explicit HSplit(std::vector<ContainerPtr> children, SplitOptions options = {});
  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;
  std::vector<ContainerPtr> children() const override { return children_; }
  bool is_modal() const override { return options_.modal; }

  std::vector<ContainerPtr>& mutable_children() { return children_; }
  std::vector<int> heights(int width, int total);

 private:
  std::vector<ContainerPtr> children_;
  SplitOptions options_;
};

class VSplit : public Container {
 public:
  explicit VSplit(std::vector<ContainerPtr> children, SplitOptions options = {});
  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;
  std::vector<ContainerPtr> children() const override { return children_; }
  bool is_modal() const override { return options_.modal; }

  std::vector<ContainerPtr>& mutable_children() { return children_; }
  std::vector<int> widths(int total);

 private:
  std::vector<ContainerPtr> children_;
  SplitOptions options_;
};

}  // namespace tui

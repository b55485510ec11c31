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

// What both stacks share: their children, their options and the background they fill.
class Split : public Container {
 public:
  std::vector<ContainerPtr> children() const override { return children_; }
  bool is_modal() const override { return options_.modal; }

 protected:
  Split(std::vector<ContainerPtr> children, SplitOptions options)
      : children_(std::move(children)), options_(std::move(options)) {}

  // Fills rect in this stack's style and returns that style for the children.
  std::string fill_background(RenderContext& ctx, const Rect& rect, const std::string& parent_style) const;

  template <class Measure>
  std::vector<Dimension> measure_children(Measure measure) const {
    std::vector<Dimension> dims;
    dims.reserve(children_.size());
    for (const auto& child : children_) dims.push_back(measure(*child));
    return dims;
  }

  std::vector<ContainerPtr> children_;
  SplitOptions options_;
};

class HSplit : public Split {
 public:
  explicit HSplit(std::vector<ContainerPtr> children, SplitOptions options = {})
      : Split(std::move(children), std::move(options)) {}
  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;

  std::vector<int> heights(int width, int total);
};

class VSplit : public Split {
 public:
  explicit VSplit(std::vector<ContainerPtr> children, SplitOptions options = {})
      : Split(std::move(children), std::move(options)) {}
  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;

  std::vector<int> widths(int total);
};

}  // namespace tui

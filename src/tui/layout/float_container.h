#pragma once
// An overlay: a content element with an ordered list of floats drawn on top of it, later ones
// above earlier ones.
#include <memory>
#include <optional>

#include "tui/layout/container.h"

namespace tui {

struct Float {
  ContainerPtr content{};
  std::optional<int> width{};   // none: the content's preferred width
  std::optional<int> height{};  // none: the content's preferred height
  // Placement, tried in this order: at the cursor of the focused window (just below it, or
  // above when there is no room below), at a fixed position relative to the overlay, centred.
  bool at_cursor = false;
  std::optional<int> left{};
  std::optional<int> top{};
};

using FloatPtr = std::shared_ptr<Float>;

class FloatContainer : public Container {
 public:
  FloatContainer(ContainerPtr content, std::vector<FloatPtr> floats = {});
  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;
  std::vector<ContainerPtr> children() const override;

  const ContainerPtr& content() const { return content_; }
  const std::vector<FloatPtr>& floats() const { return floats_; }
  void insert_float_front(FloatPtr f);
  bool remove_float(const FloatPtr& f);  // false when it was not in the list
  bool contains_float(const FloatPtr& f) const;

 private:
  void draw_float(RenderContext& ctx, const Rect& rect, const std::string& style, const Float& f);

  ContainerPtr content_;
  std::vector<FloatPtr> floats_;
};

}  // namespace tui

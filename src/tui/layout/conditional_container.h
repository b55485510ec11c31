#pragma once
// Shows its content only while a filter says so; hidden, it takes no room and no focus.
#include <functional>

#include "tui/layout/container.h"

namespace tui {

using Filter = std::function<bool()>;

class ConditionalContainer : public Container {
 public:
  ConditionalContainer(ContainerPtr content, Filter filter);
  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;
  std::vector<ContainerPtr> children() const override;
  std::vector<ContainerPtr> all_children() const override { return {content_}; }

  bool visible() const { return !filter_ || filter_(); }
  const ContainerPtr& content() const { return content_; }

 private:
  ContainerPtr content_;
  Filter filter_;
};

}  // namespace tui
